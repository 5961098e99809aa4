#pragma once
// The CSV file chooser: the user picks one CSV file (the file dialog starts
// in the Documents folder, else the home folder) and sees the beginning of
// its text in a read-only preview before confirming. It parses nothing; the caller asks options() for the
// chosen file and reads it itself.

#include "widgets/slotguard.h"

#include <QDialog>
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class QComboBox;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QVBoxLayout;

namespace qm {

class CSVImportOptionsDialog : public GuardedSlots<QDialog> {
    Q_OBJECT

public:
    CSVImportOptionsDialog(QWidget* parent, double ratio, const QString& caption,
        const QString& oktitle);

    // The file last chosen with Browse..., however the dialog was closed; no
    // value while none was chosen. A choice that cannot be read (a missing
    // file; a pipe, a device or a folder, refused without waiting on it) is
    // refused in a box on the chooser naming the file, and leaves none
    // chosen.
    std::optional<QString> options() const { return filename; }

    void setupUi(QDialog* Dialog, double ratio);
    void retranslateUi(QDialog* Dialog, const QString& caption, const QString& oktitle);

    // The dialog font on the system of the given platform name ("Darwin",
    // "Windows", "Linux"; anything else gives the default font).
    static QFont fontForPlatform(const QString& platformName);

    QString caption;
    QString oktitle;
    std::optional<QString> filename;

    QVBoxLayout* verticalLayoutBig = nullptr;
    QHBoxLayout* horizontalLayoutTop = nullptr;
    QLabel* labelCSVFile = nullptr;
    QLineEdit* lineEditCSVFile = nullptr;
    QPushButton* pushButtonBrowser = nullptr;
    QHBoxLayout* horizontalLayoutBottom = nullptr;
    QTextEdit* textEditCSVFile = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // The characters of a file the preview shows at most, and the bytes
    // one of them takes at most in any encoding the preview reads (UTF-8,
    // UTF-16, UTF-32).
    static constexpr qint64 PREVIEW_CHARACTERS = 65536;
    static constexpr qint64 PREVIEW_BYTES_PER_CHARACTER = 4;

public slots:
    void checkCSVFile();
};

// The first choice of the column combos of a points file (name, northing,
// easting), which already list `headers`, the file's column names. Without
// a header row the columns in file order: Col1 the name, Col2 the northing,
// Col3 the easting, never past the last column (one column for all three
// could not run). With one, each combo takes the column whose whole name
// (any case) is the first match of its pattern in the names joined
// together: "Northing|North|Latitude|[Y]", "Easting|East|Longitude|[X]",
// "Name"; a combo without a match keeps its choice.
void preselectPointColumns(QComboBox* name, QComboBox* northing, QComboBox* easting, const QStringList& headers,
                           bool hasHeader);

} // namespace qm
