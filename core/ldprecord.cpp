/*
 * Pairs the keys of LDPParams with a row's values by position and closes the text with the header
 * field.
 */
#include "core/ldprecord.h"

#include "core/catalogue.h"
#include "core/constants.h"
#include "core/numbers.h"

#include <QStringList>

namespace qm {

QString ldpRecordValueText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (isStoredReal(value))
        return shortestFloatText(value.toDouble());
    return storedText(value);
}

QString writeLDPRecord(const QVariantList& values)
{
    QStringList fields;
    fields.reserve(LDPParams.size() + 1);
    qsizetype i = 0;
    for (auto it = LDPParams.cbegin(); it != LDPParams.cend(); ++it, ++i) {
        // A short row yields an invalid QVariant and so an empty text: the field count stays
        // fixed, and surplus values are ignored.
        const QVariant value = i < values.size() ? values.at(i) : QVariant();
        fields.append(it.value() + QLatin1Char(':') + ldpRecordValueText(value));
    }
    fields.append(QStringLiteral("Header:") + LDP_HEADER);
    return fields.join(RECORD_SEPARATOR);
}

} // namespace qm
