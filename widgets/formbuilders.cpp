/*
 * Builds small pieces of Qt forms and hands them back for the caller's layout. The builders create
 * their widgets through makeWidget, so a parent passed there owns the result; the map row alone
 * starts without a parent and needs the caller to put it into a layout. The remaining functions
 * read or adjust widgets that already exist, and nothing is remembered between calls.
 */
#include "widgets/formbuilders.h"

#include "core/base/validators.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <cmath>

namespace qm {

QDoubleValidator* makeNumberValidator(QObject* parent)
{
    return new NumberFieldValidator(parent);
}

QPushButton* makeIconButton(QWidget* parent, QStringView objectName, const QString& image, double ratio,
                            const QString& statusTip)
{
    auto* button = makeWidget<QPushButton>(parent, objectName);
    button->setIcon(QIcon(image));
    // Rounds to the nearest pixel: a ratio of 1.3 gives 20.8 and so 21.
    const int side = int(std::lround(16 * ratio));
    button->setIconSize(QSize(side, side));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setStatusTip(statusTip);
    return button;
}

QHBoxLayout* makeMapButtonsRow(QWidget* parent, const QString& mapImage, const QString& kmlImage, double ratio,
                               QPushButton*& map, QPushButton*& kml)
{
    // A layout constructed on a widget installs itself as that widget's layout; the null parent
    // leaves the row free to be nested in another one.
    auto* row = makeWidget<QHBoxLayout>(nullptr, u"horizontalLayoutBottom");
    auto* box = makeWidget<QGroupBox>(parent, u"groupBoxGoogle");
    auto* boxLayout = makeWidget<QHBoxLayout>(box, u"horizontalLayoutGoogle");
    boxLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    map = makeIconButton(box, u"pushButtonGMap", mapImage, ratio, QStringLiteral("Pin on Google Map."));
    boxLayout->addWidget(map);
    kml = makeIconButton(box, u"pushButtonSaveKML", kmlImage, ratio, QStringLiteral("Save to KML."));
    boxLayout->addWidget(kml);
    boxLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(box);
    return row;
}

QString fieldName(const QLabel* label)
{
    QString name = label->text().trimmed();
    // The first trim makes the colon the last character, the second removes a blank before it. One
    // colon goes at most: "Height::" gives "Height:".
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

void keepRoomFor(QLineEdit* edit, const QString& text)
{
    // QLineEdit draws its text inside the frame, the text margins and 2 px
    // on each side.
    const QMargins margins = edit->textMargins();
    const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
    // A text 100 px wide with a 2 px frame and no margins gives 100 + 4 + 4 + 1 = 109. The width
    // is worked out once, so a later font change needs another call.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(text) + 2 * frame + 2 * 2 + margins.left()
                          + margins.right() + 1);
}

void setTextNow(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    // repaint draws before it returns, whereas the update setText schedules waits for the event
    // loop.
    edit->repaint();
}

QDialogButtonBox* makeButtonBox(QWidget* parent, QDialogButtonBox::StandardButtons buttons)
{
    auto* box = makeWidget<QDialogButtonBox>(parent, u"buttonBox");
    box->setOrientation(Qt::Horizontal);
    box->setStandardButtons(buttons);
    return box;
}

} // namespace qm
