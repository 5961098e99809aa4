/* Reference point scale factors and grid convergences by finite differences
 * of PROJ's own forward projection (proj_trans), for systems whose
 * parameters are in grads, whose prime meridian is not Greenwich, or whose
 * oblique Mercator centre line runs (nearly) east-west, and for oblique
 * Mercator LDPs near the 180th meridian. Built and run by
 * make_fd_reference.sh; the output is committed as fd_reference.txt.
 *
 * Each system is the PROJ definition PROJ itself gives for the EPSG code
 * (proj_as_proj_string, datum shift left out), or a definition text for the
 * LDPs and the catalogue fixture of the test (used as it stands). The
 * definitions are written to standard error. Input longitudes are
 * Greenwich longitudes in degrees; PROJ applies the prime meridian.
 *
 * At a point (lat, lon), with x(lat, lon), y(lat, lon) from proj_trans and
 * fourth-order central differences with a step of 1e-5 rad:
 *   k     = |d(x, y)/dlon| / (N cos lat)   (parallel scale = point scale
 *                                           factor of a conformal projection)
 *   check = |d(x, y)/dlat| / M             (meridian scale; must equal k)
 *   gamma = -atan2(dx/dlat, dy/dlat)       (grid north clockwise of true
 *                                           north, radians)
 * N and M are the radii of curvature of the definition's ellipsoid.
 *
 * One line per point: system method inrange lat lon k gamma
 */
#include <math.h>
#include <proj.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct System {
    const char* name;   /* catalogue code, or a name of the test's fixtures */
    int method;
    const char* crs;    /* EPSG code, or a definition text */
    const double* lats;
    int nlat;
    const double* lons;
    int nlon;
};

#define N(a) (int)(sizeof a / sizeof a[0])

static const double EOV_LAT[] = {45.8, 47.0, 48.5};
static const double EOV_LON[] = {16.2, 17.6, 19.0, 20.0, 21.4, 22.8};
static const double CH_LAT[] = {45.9, 46.9, 47.7};
static const double CH_LON[] = {6.0, 7.0, 7.8, 9.0, 10.4};
static const double MI_LAT[] = {41.8, 44.0, 46.0, 47.4};
static const double MI_LON[] = {-90.2, -88.0, -86.0, -84.0, -82.5};
static const double NTF_LAT[] = {42.5, 45.0, 46.8, 49.0, 51.0};
static const double NTF_LON[] = {-4.5, -1.0, 2.33722917, 5.0, 8.0};
static const double TAN_LAT[] = {-25.5, -21.0, -18.9, -15.0, -12.0};
static const double TAN_LON[] = {43.3, 45.0, 46.43722917, 48.0, 50.4};
static const double MGI_LAT[] = {46.5, 47.5, 48.8};
static const double MGI_LON[] = {11.9, 13.33333333, 14.7};
static const double GRAD_LAT[] = {-10.0, 20.0, 45.0};
static const double GRAD_LON[] = {3.0, 5.03722917, 7.0};
static const double DATELINE_LAT[] = {50.0, 52.0, 53.5};
static const double DATELINE_LON[] = {178.5, 179.8, -179.5, 180.5, -178.5, 181.5};
static const double EAST_LAT[] = {-1.0, 0.5, 2.0};
static const double EAST_LON[] = {177.0, 179.0, -179.0, 181.0, -177.0};

static const struct System SYSTEMS[] = {
    {"23700", 9815, "EPSG:23700", EOV_LAT, N(EOV_LAT), EOV_LON, N(EOV_LON)},
    {"2056", 9815, "EPSG:2056", CH_LAT, N(CH_LAT), CH_LON, N(CH_LON)},
    {"3078", 9812, "EPSG:3078", MI_LAT, N(MI_LAT), MI_LON, N(MI_LON)},
    {"27572", 9801, "EPSG:27572", NTF_LAT, N(NTF_LAT), NTF_LON, N(NTF_LON)},
    {"29702", 9815, "EPSG:29702", TAN_LAT, N(TAN_LAT), TAN_LON, N(TAN_LON)},
    {"31252", 9807, "EPSG:31252", MGI_LAT, N(MGI_LAT), MGI_LON, N(MGI_LON)},
    /* The test's fixture: a Transverse Mercator system of NTF (Paris) with
     * its parameters in grads (latitude 0 gr, central meridian 3 gr). */
    {"tm-grads", 9807,
     "+proj=tmerc +lat_0=0 +lon_0=2.7 +k=0.9996 +x_0=500000 +y_0=0 +ellps=clrk80ign +pm=paris +units=m +no_defs "
     "+type=crs",
     GRAD_LAT, N(GRAD_LAT), GRAD_LON, N(GRAD_LON)},
    /* LDPs of the test's fixture, as the program defines them. */
    {"ldp-om-dateline", 9812,
     "+proj=omerc +lat_0=52 +lonc=179.8 +alpha=30 +gamma=30 +k=1.00001 +x_0=100000 +y_0=200000 +no_uoff "
     "+ellps=WGS84 +units=m +no_defs +type=crs",
     DATELINE_LAT, N(DATELINE_LAT), DATELINE_LON, N(DATELINE_LON)},
    {"ldp-om-east", 9812,
     "+proj=omerc +lat_0=0.5 +lonc=-179.5 +alpha=90 +gamma=90 +k=0.9999 +x_0=0 +y_0=0 +no_uoff "
     "+ellps=WGS84 +units=m +no_defs +type=crs",
     EAST_LAT, N(EAST_LAT), EAST_LON, N(EAST_LON)},
};

/* The projection of a CRS as a plain operation from Greenwich longitude and
 * latitude in radians to easting and northing (no datum shift, no axis swap). */
static PJ* projection(PJ_CONTEXT* ctx, const char* crsText, double* a, double* es)
{
    PJ* crs = proj_create(ctx, crsText);
    if (!crs)
        return NULL;
    PJ* ell = proj_get_ellipsoid(ctx, crs);
    double b = 0, invf = 0;
    int computed = 0;
    proj_ellipsoid_get_parameters(ctx, ell, a, &b, &computed, &invf);
    *es = 1.0 - (b * b) / (*a * *a);
    proj_destroy(ell);
    /* EPSG systems: the definition PROJ gives for the code. Definition
     * texts: the text itself, as the program hands it to PROJ. */
    const char* text = strncmp(crsText, "EPSG:", 5) == 0 ? proj_as_proj_string(ctx, crs, PJ_PROJ_5, NULL) : crsText;
    char def[2048];
    def[0] = '\0';
    /* Drop the datum shift and the CRS marker: only the projection. */
    char copy[2048];
    snprintf(copy, sizeof copy, "%s", text);
    for (char* tok = strtok(copy, " "); tok; tok = strtok(NULL, " ")) {
        if (strncmp(tok, "+towgs84=", 9) == 0 || strcmp(tok, "+type=crs") == 0 || strncmp(tok, "+nadgrids=", 10) == 0)
            continue;
        strncat(def, tok, sizeof def - strlen(def) - 2);
        strcat(def, " ");
    }
    proj_destroy(crs);
    fprintf(stderr, "%s\n", def);
    return proj_create(ctx, def);
}

static int xy(PJ* P, double lam, double phi, double* x, double* y)
{
    proj_errno_reset(P);
    const PJ_COORD c = proj_trans(P, PJ_FWD, proj_coord(lam, phi, 0, 0));
    *x = c.xy.x;
    *y = c.xy.y;
    return proj_errno(P) == 0 && isfinite(*x) && isfinite(*y);
}

/* d(x, y)/d(angle) by fourth-order central differences. */
static int derivative(PJ* P, double lam, double phi, int alongLat, double* dx, double* dy)
{
    const double h = 1e-5;
    double x[4], y[4];
    const double steps[4] = {-2 * h, -h, h, 2 * h};
    for (int i = 0; i < 4; ++i) {
        const double l = alongLat ? lam : lam + steps[i];
        const double p = alongLat ? phi + steps[i] : phi;
        if (!xy(P, l, p, &x[i], &y[i]))
            return 0;
    }
    *dx = (x[0] - 8 * x[1] + 8 * x[2] - x[3]) / (12 * h);
    *dy = (y[0] - 8 * y[1] + 8 * y[2] - y[3]) / (12 * h);
    return 1;
}

int main(void)
{
    PJ_CONTEXT* ctx = proj_context_create();
    const PJ_INFO info = proj_info();
    printf("# made by make_fd_reference.sh with PROJ %s (finite differences of proj_trans)\n", info.release);
    printf("# system method inrange lat lon k gamma\n");
    for (size_t s = 0; s < sizeof SYSTEMS / sizeof SYSTEMS[0]; ++s) {
        const struct System* sys = &SYSTEMS[s];
        double a = 0, es = 0;
        PJ* P = projection(ctx, sys->crs, &a, &es);
        if (!P) {
            fprintf(stderr, "cannot create %s\n", sys->crs);
            return 1;
        }
        for (int i = 0; i < sys->nlat; ++i) {
            for (int j = 0; j < sys->nlon; ++j) {
                const double lat = sys->lats[i], lon = sys->lons[j];
                const double phi = proj_torad(lat), lam = proj_torad(lon);
                double xl, yl, xp, yp;
                if (!derivative(P, lam, phi, 0, &xl, &yl) || !derivative(P, lam, phi, 1, &xp, &yp)) {
                    fprintf(stderr, "no projection of %s at %g %g\n", sys->name, lat, lon);
                    return 1;
                }
                const double w = sqrt(1 - es * sin(phi) * sin(phi));
                const double nu = a / w;
                const double rho = a * (1 - es) / (w * w * w);
                const double k = hypot(xl, yl) / (nu * cos(phi));
                const double h = hypot(xp, yp) / rho;
                if (fabs(k - h) > 1e-9) {
                    fprintf(stderr, "%s at %g %g: parallel scale %.12f, meridian scale %.12f\n", sys->name, lat, lon,
                            k, h);
                    return 1;
                }
                const double gamma = -atan2(xp, yp);
                printf("%s %d 1 %.10g %.10g %.15f %.15e\n", sys->name, sys->method, lat, lon, k, gamma);
            }
        }
        proj_destroy(P);
    }
    proj_context_destroy(ctx);
    return 0;
}
