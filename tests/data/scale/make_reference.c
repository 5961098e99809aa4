/* Reference point scale factors and grid convergences from PROJ's own
 * proj_factors(), for the scale-factor dispatch test. Built and run by
 * make_reference.sh; the output is committed as reference.txt.
 *
 * One line per point: system method inrange lat lon k gamma
 *   system   catalogue code, or ldp-<method> for the LDP fixtures of the test
 *   method   coordinate-operation method code
 *   inrange  1 inside the projection's working range (TM: |dlon| <= 3 deg),
 *            0 outside (the test only reports the differences there)
 *   lat lon  degrees
 *   k        PROJ's parallel scale factor (= the point scale factor of these
 *            conformal projections)
 *   gamma    PROJ's meridian convergence, radians
 */
#include <math.h>
#include <proj.h>
#include <stdio.h>

struct System {
    const char* name;
    int method;
    const char* definition;
    double lat0, lat1, latStep; /* grid of points */
    double lon0, lon1, lonStep;
    double cm;                  /* TM: central meridian for the range test */
};

/* The LDP definitions follow the texts the program builds for its LDPs;
 * their parameters must match the LDP fixture rows of tst_scaledispatch. */
static const struct System SYSTEMS[] = {
    {"32647", 9807, "EPSG:32647", -80, 84, 16, 87, 111, 1.5, 99},
    {"24200", 9801, "EPSG:24200", 0, 36, 3, -89, -65, 3, 0},
    {"2154", 9802, "EPSG:2154", 38, 56, 2, -8, 14, 2, 0},
    {"3375", 9812, "EPSG:3375", 0.5, 7.5, 1, 99, 105.5, 1, 0},
    {"29873", 9815, "EPSG:29873", 0.5, 7.5, 1, 109, 119, 1, 0},
    {"ldp-9807", 9807,
     "+proj=tmerc +lat_0=0 +lon_0=100.7 +k_0=1.00002 +x_0=500000 +y_0=0 +ellps=WGS84 +units=m +no_defs",
     -20, 40, 10, 94.7, 106.7, 1.5, 100.7},
    {"ldp-9812", 9812,
     "+proj=omerc +lat_0=13.75 +lonc=100.5 +alpha=30 +gamma=30 +k=1.00001 +x_0=100000 +y_0=200000 +no_uoff "
     "+ellps=WGS84 +units=m +no_defs",
     10.75, 16.75, 1, 97.5, 103.5, 1, 0},
    {"ldp-9801", 9801,
     "+proj=lcc +lat_0=13.75 +lat_1=13.75 +lon_0=100.5 +k_0=1.00003 +x_0=200000 +y_0=300000 +ellps=WGS84 "
     "+units=m +no_defs",
     5.75, 21.75, 2, 94.5, 106.5, 2, 0},
};

int main(void)
{
    PJ_CONTEXT* ctx = proj_context_create();
    const PJ_INFO info = proj_info();
    printf("# made by make_reference.sh with PROJ %s (proj_factors)\n", info.release);
    printf("# system method inrange lat lon k gamma\n");
    for (size_t s = 0; s < sizeof SYSTEMS / sizeof SYSTEMS[0]; ++s) {
        const struct System* sys = &SYSTEMS[s];
        PJ* P = proj_create(ctx, sys->definition);
        if (!P) {
            fprintf(stderr, "cannot create %s\n", sys->definition);
            return 1;
        }
        const int nlat = (int)floor((sys->lat1 - sys->lat0) / sys->latStep + 1e-9);
        const int nlon = (int)floor((sys->lon1 - sys->lon0) / sys->lonStep + 1e-9);
        for (int i = 0; i <= nlat; ++i) {
            const double lat = sys->lat0 + i * sys->latStep;
            for (int j = 0; j <= nlon; ++j) {
                const double lon = sys->lon0 + j * sys->lonStep;
                const PJ_COORD lp = proj_coord(proj_torad(lon), proj_torad(lat), 0, 0);
                proj_errno_reset(P);
                const PJ_FACTORS f = proj_factors(P, lp);
                if (proj_errno(P) != 0 || !isfinite(f.parallel_scale) || !isfinite(f.meridian_convergence))
                    continue;
                const int inrange = sys->method == 9807 ? fabs(lon - sys->cm) <= 3.0 + 1e-9 : 1;
                printf("%s %d %d %.10g %.10g %.17g %.17g\n", sys->name, sys->method, inrange, lat, lon,
                       f.parallel_scale, f.meridian_convergence);
            }
        }
        proj_destroy(P);
    }
    proj_context_destroy(ctx);
    return 0;
}
