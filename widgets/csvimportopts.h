#pragma once
// The CSV file chooser: the user picks one CSV file and sees its whole text
// before confirming. It parses nothing; the caller asks options() for the
// chosen file and reads it itself.

#include <QDialog>
#include <QFont>
#include <QString>
#include <optional>

class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QVBoxLayout;

namespace qm {

class CSVImportOptionsDialog : public QDialog {
    Q_OBJECT

public:
    CSVImportOptionsDialog(QWidget* parent, double ratio, const QString& caption,
        const QString& oktitle);

    // The file last chosen with Browse..., however the dialog was closed; no
    // value while none was chosen.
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

public slots:
    void checkCSVFile();
};

} // namespace qm
