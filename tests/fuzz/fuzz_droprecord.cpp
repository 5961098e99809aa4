// Dropped texts (any program can drop text on a tool): a point record is
// read or ignored, a point that was read travels again unchanged, and an LDP
// record fills only angle texts that read back within the field's range.
#include "core/geodesy/angles.h"
#include "core/base/constants.h"
#include "core/stores/geoprojrecord.h"
#include "core/stores/ldprecord.h"
#include "core/base/numbers.h"
#include "fuzzsupport.h"
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qm;
    // Most drops are UTF-8 text; odd ones carry any UTF-16.
    const QString text = size > 0 && data[0] == 0xff ? fuzz::utf16Text(data + 1, size - 1)
                                                     : QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    if (const std::optional<GeoProjRecord> point = parseGeoProjRecord(text)) {
        if (const std::optional<QString> again = writeGeoProjRecord(*point)) {
            const std::optional<GeoProjRecord> back = parseGeoProjRecord(*again);
            fuzz::require(back && *back == *point, "a point record does not travel unchanged", text);
        }
    }

    const LDPRecordReading reading = readLDPRecord(text.split(RECORD_SEPARATOR));
    if (reading.ldp) {
        for (const LDPFieldValue& value : reading.ldp->values) {
            if (value.angleFormat < 0)
                continue;
            fuzz::require(value.angleFormat <= 2, "an angle in no format", text);
            const std::optional<double> degrees = value.angleFormat == 0 ? parseNumber(value.text)
                                                : value.angleFormat == 1 ? dms2deg(value.text)
                                                                         : dm2deg(value.text);
            fuzz::require(degrees && std::isfinite(*degrees), "an angle text of a dropped LDP does not read", text);
            const double limit = value.field == LDPField::LatOrigin ? 90.0 : value.field == LDPField::LongOrigin ? 180.0 : 360.0;
            fuzz::require(std::fabs(*degrees) <= limit + 1e-6, "an angle of a dropped LDP is beyond its field's range", text);
        }
    } else if (reading.isLDPRecord) {
        fuzz::require(!reading.message.isEmpty(), "a refused LDP record without a message", text);
    }
    return 0;
}
