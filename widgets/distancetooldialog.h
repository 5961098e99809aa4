#pragma once
// What the two distance tools (geodesic and great circle) share beyond the
// tool window base: the form with the two point panels and the result row,
// the points browser behind the store and restore buttons, the angle-format
// switch and the drops of each panel, and the options their map page and
// KML file read.
//
// A distance tool derives from DistanceToolDialog, calls startForm(),
// buildForm() (which connects every panel slot) and finishForm() from its
// setupUi and setPointsBrowser() from its constructor, and adds its
// computation, unit change, map page and KML file (the hooks below, which
// finishForm() connects).

#include "widgets/geopointpanel.h"
#include "widgets/tooldialog.h"

#include <QStringList>
#include <functional>
#include <optional>

class QDialog;
class QDialogButtonBox;
class QVBoxLayout;

namespace qm {

class DistanceToolDialog : public ToolDialog {
    Q_OBJECT

public:
    // The AngleFormat of each panel's texts.
    int currentFormat1() const { return form.panel1.currentFormat; }
    int currentFormat2() const { return form.panel2.currentFormat; }
    // The unit of the distance last shown: 0 kilometres, 1 metres.
    int currentUnit() const { return m_currentUnit; }
    // The status-bar examples of the coordinate fields, by AngleFormat.
    const QStringList& angformats() const { return m_angformats; }
    const QString& dbCoorsUserFile() const { return m_dbCoorsUserFile; }

    DistanceForm form;
    QVBoxLayout* verticalLayoutBig = nullptr; // the window's layout, top to bottom
    QDialogButtonBox* buttonBox = nullptr;

protected:
    explicit DistanceToolDialog(const ToolContext& context);

    // Names the window "Dialog" (prepareToolWindow) and gives it its layout,
    // verticalLayoutBig.
    void startForm(QDialog* Dialog);
    // Builds `form` (see DistanceForm) and connects the panels' store,
    // restore and angle-format widgets, and the drops on their fields.
    void buildForm(QDialog* Dialog, double ratio, const QString& key, const QString& distanceName,
                   const QString& computeTip);
    // Puts the form's two rows into verticalLayoutBig, then the OK and Cancel
    // row buttonBox (accept and reject the window) and the status bar, gives
    // the window `icon`, and connects the unit combo, the map and the KML
    // buttons to the hooks below.
    void finishForm(QDialog* Dialog, const QString& icon);

    // The tool's answers to a new distance unit (0 km, 1 m), to the map
    // button and to the KML button.
    virtual void distanceUnitChanged(int index) = 0;
    virtual void showOnGoogleMap() = 0;
    virtual void saveToKML() = 0;

    // At the first show: both panels in DMS.
    void firstShow(QShowEvent* e) override;
    // The browser that both restore buttons show, and how to re-read its
    // list after a store.
    void setPointsBrowser(QDialog* browser, std::function<void()> refresh);

    // What a map page draws, read from the options at the request. A pin
    // choice that names no marker image throws LookupError, naming the
    // index, when pins are drawn.
    struct MapStyle {
        std::optional<QString> lineColour; // no value: no line
        bool drawPin = false;
        QString colour1; // "#rrggbb" of point 1's pin
        QString colour2; // of point 2's pin
    };
    MapStyle mapStyle() const;

    // What a KML file holds, read from the options at the request: the
    // icons (empty when pins are off) and the line colour (KML form; no
    // value: no line). Throws LookupError for a pin choice without image and
    // qm::Error for a colour that is not "#rrggbb" (a cleared colour).
    struct KmlStyle {
        std::optional<QString> lineColour;
        QString icon1;
        QString icon2;
    };
    KmlStyle kmlStyle() const;

    int m_currentUnit = 0;

private slots:
    void angleFormat1IndexChanged(int index);
    void angleFormat2IndexChanged(int index);
    void storePointGeo1ToDatabase();
    void storePointGeo2ToDatabase();
    void restorePointGeo1FromDatabase();
    void restorePointGeo2FromDatabase();
    void updateGeoCoors1(const QStringList& fields);
    void updateGeoCoors2(const QStringList& fields);

private:
    void storePanel(const GeoPointPanel& panel);
    void receiveDrop(const GeoPointPanel& panel, const QStringList& fields);

    QStringList m_angformats;
    QString m_dbCoorsUserFile;
    QDialog* m_browser = nullptr;
    std::function<void()> m_refreshBrowser;
};

} // namespace qm
