#pragma once
// Small builders for the forms of the tool windows and the options dialog,
// so that a form reads as one line per row:
//
//     groupBoxUTM = makeGroupBox<MyGroupBox>(Dialog, u"groupBoxUTM", u"gridLayoutUTM", gridLayoutUTM);
//     lineEditN = addEditRow(gridLayoutUTM, 1, labelN, u"labelN", u"lineEditN", numberValidator);
//     comboBoxZoneNo = addFieldRow<QComboBox>(gridLayoutUTM, 3, labelZoneNo, u"labelZoneNo", u"comboBoxZoneNo");
//
// Every widget gets its object name (tests and style sheets find it by that
// name). Without a font a widget takes its window's font, as widgets do.
// Labels get their texts in the form's retranslateUi, as before.

#include "widgets/extended.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <QStringView>
#include <utility>

class QDoubleValidator;
class QHBoxLayout;
class QObject;
class QPushButton;
class QValidator;

namespace qm {

// A new W on `parent` (further constructor arguments follow the parent),
// named `objectName`.
template <class W, class... Args>
W* makeWidget(QWidget* parent, QStringView objectName, Args&&... args)
{
    auto* w = new W(parent, std::forward<Args>(args)...);
    w->setObjectName(objectName.toString());
    return w;
}

// The same with its own font.
template <class W>
W* makeWidgetWithFont(QWidget* parent, QStringView objectName, const QFont& font)
{
    auto* w = makeWidget<W>(parent, objectName);
    w->setFont(font);
    return w;
}

// A group box (or a class derived from it) named `name` holding a new grid
// layout named `gridName`, which `grid` receives.
template <class Box = QGroupBox>
Box* makeGroupBox(QWidget* parent, QStringView name, QStringView gridName, QGridLayout*& grid)
{
    auto* box = makeWidget<Box>(parent, name);
    grid = new QGridLayout(box);
    grid->setObjectName(gridName.toString());
    return box;
}

// The same with its own font.
template <class Box = QGroupBox>
Box* makeGroupBox(QWidget* parent, QStringView name, QStringView gridName, const QFont& font, QGridLayout*& grid)
{
    auto* box = makeGroupBox<Box>(parent, name, gridName, grid);
    box->setFont(font);
    return box;
}

// Row `row` of `grid`: `label` in column 0 and `field` in column 1.
template <class Field>
Field* addRow(QGridLayout* grid, int row, QWidget* label, Field* field)
{
    grid->addWidget(label, row, 0, 1, 1);
    grid->addWidget(field, row, 1, 1, 1);
    return field;
}

// Row `row` of `grid`: a new label named `labelName` (which `label`
// receives) and a new Field named `fieldName`, both on the grid's widget;
// further Field constructor arguments follow the parent.
template <class Field, class... Args>
Field* addFieldRow(QGridLayout* grid, int row, QLabel*& label, QStringView labelName, QStringView fieldName,
                   Args&&... args)
{
    QWidget* owner = grid->parentWidget();
    label = makeWidget<QLabel>(owner, labelName);
    return addRow(grid, row, label, makeWidget<Field>(owner, fieldName, std::forward<Args>(args)...));
}

// A row whose field is a line edit (MyLineEdit unless given) restricted by
// `validator` (none when null; the validator is not owned by the edit).
template <class Edit = MyLineEdit, class... Args>
Edit* addEditRow(QGridLayout* grid, int row, QLabel*& label, QStringView labelName, QStringView editName,
                 const QValidator* validator, Args&&... args)
{
    auto* edit = addFieldRow<Edit>(grid, row, label, labelName, editName, std::forward<Args>(args)...);
    if (validator)
        edit->setValidator(validator);
    return edit;
}

// A validator for plain number fields (northing, easting, heights): any
// real number in the C locale, no group separators; a decimal comma is kept
// as typed for the reader to refuse (NumberFieldValidator in
// core/base/validators.h). Owned by `parent`.
QDoubleValidator* makeNumberValidator(QObject* parent);

// A button of fixed size showing `image` at 16 x ratio pixels, named
// `objectName`, with `statusTip` for the window's status bar.
QPushButton* makeIconButton(QWidget* parent, QStringView objectName, const QString& image, double ratio,
                            const QString& statusTip);

// The map and KML buttons of a one-point tool, "pushButtonGMap" ("Pin on
// Google Map.") and "pushButtonSaveKML" ("Save to KML.") with the images
// given, centred between stretches in the box "groupBoxGoogle" (layout
// "horizontalLayoutGoogle") that fills the row "horizontalLayoutBottom".
// Returns the row for the caller's layout; `map` and `kml` receive the
// buttons.
QHBoxLayout* makeMapButtonsRow(QWidget* parent, const QString& mapImage, const QString& kmlImage, double ratio,
                               QPushButton*& map, QPushButton*& kml);

// The name of a form row's field as its label shows it, for the messages
// about that field: the label's text without the colon that ends it and the
// blanks around ("Central Meridian : " gives "Central Meridian").
QString fieldName(const QLabel* label);

// Keeps a line edit at least wide enough to show `text` whole in its own
// font, frame and margins included, however long the labels beside it.
void keepRoomFor(QLineEdit* edit, const QString& text);

// Sets a field's text and paints it at once, so that a long step that
// follows does not leave the old text on screen.
void setTextNow(QLineEdit* edit, const QString& text);

// The tool window's button row "buttonBox", horizontal, with `buttons`.
// Owned by `parent`; the caller connects it.
QDialogButtonBox* makeButtonBox(QWidget* parent,
                                QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok
                                    | QDialogButtonBox::Cancel);

} // namespace qm
