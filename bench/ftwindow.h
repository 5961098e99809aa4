#pragma once
// The file transformation window as the benchmarks drive it (offscreen):
// the data directory of the build with PROJ's data beside it, the window
// shown (showing it applies the stored choices), then set to WGS 84
// latitude and longitude in decimal degrees to UTM zone 47N (EPSG 32647),
// and the points the benchmarks give it.

#include "core/base/numbers.h"
#include "tools/ftranscoors/filetransformcoorsdialog.h"
#include "widgets/extended.h"

#include <QByteArray>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QString>

namespace bench {

// The data directory of the build; PROJ is pointed at its data.
inline QString useBuildData()
{
    const QString respath = QStringLiteral(QM_RESOURCES_DIR);
    qputenv("PROJ_DATA", (respath + QStringLiteral("/share/proj")).toUtf8());
    return respath;
}

// Shows `dialog` and chooses WGS 84 degrees to UTM zone 47N, each step
// ended when the window has handled what it posted.
inline void chooseDegreesToUtm47(qm::FileTransformCoorsDialog& dialog)
{
    dialog.show();
    QCoreApplication::processEvents();
    dialog.comboBoxGroupInput->setCurrentIndex(0);
    dialog.comboBoxDatumInput->setCurrentIndex(dialog.comboBoxDatumInput->findData(6326));
    dialog.comboBoxAngFormatInput->setCurrentIndex(0);
    dialog.comboBoxGroupOutput->setCurrentIndex(1);
    dialog.comboBoxDatumOutput->setCurrentIndex(dialog.comboBoxDatumOutput->findData(6326));
    dialog.comboBoxSystemOutput->setCurrentIndex(dialog.comboBoxSystemOutput->findData(32647));
    QCoreApplication::processEvents();
}

// The benchmarks' `n` points, a spread over the zone (0..20 N, 96..102 E),
// as a CSV file with a header for the project and as "lat lon" lines for
// cs2cs.
inline bool writeDegreePoints(const QString& csvPath, const QString& cs2csPath, int n)
{
    QByteArray csv("Name,Latitude,Longitude\n");
    QByteArray plain;
    for (int i = 0; i < n; ++i) {
        const double lat = 20.0 * ((i / 400) % 400) / 399.0 + 0.001;
        const double lon = 96.0 + 6.0 * (i % 400) / 399.0;
        const QByteArray la = qm::formatFixed(lat, 9).toLatin1();
        const QByteArray lo = qm::formatFixed(lon, 9).toLatin1();
        csv += "P" + QByteArray::number(i) + ',' + la + ',' + lo + '\n';
        plain += la + ' ' + lo + '\n';
    }
    QFile a(csvPath);
    QFile b(cs2csPath);
    return a.open(QIODevice::WriteOnly) && a.write(csv) == csv.size() && b.open(QIODevice::WriteOnly)
        && b.write(plain) == plain.size();
}

} // namespace bench
