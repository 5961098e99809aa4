#include "widgets/csvimportopts.h"

#include "core/base/inputfile.h"
#include "widgets/filesave.h"
#include "widgets/interaction.h"
#include "widgets/platform.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTextEdit>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace qm {


CSVImportOptionsDialog::CSVImportOptionsDialog(QWidget* parent, double ratio,
    const QString& caption, const QString& oktitle)
    : GuardedSlots<QDialog>(parent), caption(caption), oktitle(oktitle)
{
    setupUi(this, ratio);
}

void CSVImportOptionsDialog::setupUi(QDialog* Dialog, double ratio)
{
    Dialog->setObjectName(QStringLiteral("CSVImportOptionsDialog"));
    Dialog->setFont(fontForPlatform(platformName()));
    Dialog->resize(qRound(400 * ratio), qRound(300 * ratio));

    verticalLayoutBig = new QVBoxLayout(Dialog);
    verticalLayoutBig->setObjectName(QStringLiteral("verticalLayoutBig"));

    horizontalLayoutTop = new QHBoxLayout();
    horizontalLayoutTop->setObjectName(QStringLiteral("horizontalLayoutTop"));
    labelCSVFile = new QLabel(Dialog);
    labelCSVFile->setObjectName(QStringLiteral("labelCSVFile"));
    horizontalLayoutTop->addWidget(labelCSVFile);
    lineEditCSVFile = new QLineEdit(Dialog);
    lineEditCSVFile->setObjectName(QStringLiteral("lineEditCSVFile"));
    lineEditCSVFile->setReadOnly(true);
    horizontalLayoutTop->addWidget(lineEditCSVFile);
    pushButtonBrowser = new QPushButton(Dialog);
    pushButtonBrowser->setObjectName(QStringLiteral("pushButtonBrowser"));
    horizontalLayoutTop->addWidget(pushButtonBrowser);
    verticalLayoutBig->addLayout(horizontalLayoutTop);

    horizontalLayoutBottom = new QHBoxLayout();
    horizontalLayoutBottom->setObjectName(QStringLiteral("horizontalLayoutBottom"));
    textEditCSVFile = new QTextEdit(Dialog);
    textEditCSVFile->setObjectName(QStringLiteral("textEditCSVFile"));
    // The preview shows the file's text as it is: markup in a file must not
    // be interpreted (it could pull in local images). It is read-only: the
    // caller reads the file itself, so an edit here would be lost.
    textEditCSVFile->setAcceptRichText(false);
    textEditCSVFile->setReadOnly(true);
    horizontalLayoutBottom->addWidget(textEditCSVFile);
    verticalLayoutBig->addLayout(horizontalLayoutBottom);

    buttonBox = new QDialogButtonBox(Dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    verticalLayoutBig->addWidget(buttonBox);

    connect(pushButtonBrowser, &QPushButton::clicked, this, &CSVImportOptionsDialog::checkCSVFile);
    connect(buttonBox, &QDialogButtonBox::accepted, Dialog, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, Dialog, &QDialog::reject);

    retranslateUi(Dialog, caption, oktitle);
}

void CSVImportOptionsDialog::retranslateUi(QDialog* Dialog, const QString& caption,
    const QString& oktitle)
{
    Dialog->setWindowTitle(caption);
    labelCSVFile->setText(QCoreApplication::translate("Dialog", "CSV File"));
    pushButtonBrowser->setText(QCoreApplication::translate("Dialog", "Browse..."));
    buttonBox->button(QDialogButtonBox::Ok)->setText(oktitle);
    buttonBox->button(QDialogButtonBox::Cancel)->setText(QCoreApplication::translate("Dialog", "Cancel"));
}

void CSVImportOptionsDialog::checkCSVFile()
{
    FileDialogRequest request;
    request.parent = this;
    request.caption = QStringLiteral("Open File");
    request.filter = QStringLiteral("CSV(*.csv)");
    request.directory = documentsFolder();
    const FileDialogResult chosen = interaction().getOpenFileName(request);
    if (chosen.cancelled())
        return;

    // The beginning of the file: a text field cannot hold the whole of a
    // file of hundreds of megabytes (nor lay out a line of millions of
    // characters), and the tool reads the file itself. No character takes
    // more than PREVIEW_BYTES_PER_CHARACTER bytes, so the bytes read hold
    // the characters shown and one more when the file has more.
    QString text;
    try {
        InputFile file(chosen.path);
        const QByteArray head = file.read(PREVIEW_BYTES_PER_CHARACTER * (PREVIEW_CHARACTERS + 1) + 4);
        QTextStream stream(head);
        text = stream.read(PREVIEW_CHARACTERS);
        if (!stream.atEnd() || head.size() < file.size())
            text += QStringLiteral("\n[\u2026 the rest of the file is not shown]");
    } catch (const FileReadError& e) {
        // A file the tool could not read is not chosen: the one box is
        // this one, and the tool gets no file to fail on again.
        filename.reset();
        lineEditCSVFile->clear();
        textEditCSVFile->clear();
        interaction().warning(this, QStringLiteral("Error"), e.message());
        return;
    }
    filename = chosen.path;
    lineEditCSVFile->setText(chosen.path);
    textEditCSVFile->setPlainText(text);
}

QFont CSVImportOptionsDialog::fontForPlatform(const QString& platformName)
{
    return dialogFontForPlatform(platformName);
}

// The real interaction's CSV chooser is this dialog, run modally; it is
// defined here so that the interaction interface needs nothing of the dialog.
std::optional<QString> QtInteraction::chooseCsvFile(const CsvChooserRequest& request)
{
    CSVImportOptionsDialog dialog(request.parent, request.ratio, request.caption, request.oktitle);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.options();
}

void preselectPointColumns(QComboBox* name, QComboBox* northing, QComboBox* easting, const QStringList& headers,
                           bool hasHeader)
{
    if (!hasHeader) {
        const int last = int(headers.size()) - 1;
        name->setCurrentIndex(std::min(0, last));
        northing->setCurrentIndex(std::min(1, last));
        easting->setCurrentIndex(std::min(2, last));
        return;
    }
    // The names are searched joined together, as one text: a match selects a
    // column only when it is a whole column name.
    const std::array<std::pair<QComboBox*, QLatin1String>, 3> matches{
        {{northing, QLatin1String("Northing|North|Latitude|[Y]")},
         {easting, QLatin1String("Easting|East|Longitude|[X]")},
         {name, QLatin1String("Name")}}};
    const QString joined = headers.join(QString());
    for (const auto& [combo, pattern] : matches) {
        const QRegularExpressionMatch m =
            QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption).match(joined);
        if (!m.hasMatch())
            continue;
        const int index = combo->findText(m.captured(0), Qt::MatchFixedString); // whole text, any case
        if (index >= 0)
            combo->setCurrentIndex(index);
    }
}

} // namespace qm
