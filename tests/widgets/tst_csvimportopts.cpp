/*
 * Drives the dialog in which a CSV file is chosen and previewed, with a recorder answering in
 * place of real file dialogs and message boxes. A fresh recorder is installed before each test or
 * data row and removed after it, so queued answers and recorded calls do not carry over. The usual
 * path is to write a file into the temporary directory, queue its path as the answer, click
 * Browse... and compare options(), the path line and the preview. Where the dialog's result
 * matters, it runs modally through runAndPress. Column preselection is checked apart from the
 * dialog, on plain combo boxes.
 */
#include "testsupport.h"
#include "widgets/csvimportopts.h"
#include "widgets/filesave.h"
#include "widgets/interaction.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStringConverter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using qm::CSVImportOptionsDialog;
using qm::RecordingInteraction;
using Call = qm::RecordingInteraction::Call;

class TestCSVImportOpts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void formAndTexts_data();
    void formAndTexts();
    void sizeByRatio_data();
    void sizeByRatio();
    void fontByPlatform_data();
    void fontByPlatform();
    void closingButtons_data();
    void closingButtons();
    void browseAsksForOneCsvFile();
    void browseReplacesOrKeeps();
    void unreadableFile_data();
    void unreadableFile();
    void previewIsPlainText_data();
    void previewIsPlainText();
    void previewEncodings_data();
    void previewEncodings();
    void longFilePreviewShowsItsBeginning_data();
    void longFilePreviewShowsItsBeginning();
    void pointColumnPreselection_data();
    void pointColumnPreselection();

private:
    QString writeFile(const QString& name, const QByteArray& bytes);
    // Returns what exec() returns. The press action has to close the dialog in the end, or the
    // modal loop goes on.
    static int runAndPress(CSVImportOptionsDialog& dialog, const std::function<void()>& press);

    // One directory for the life of the test object; tests and rows that reuse a name overwrite
    // the earlier file.
    QTemporaryDir m_dir;
    // Both are made in init and deleted in cleanup, so they are valid only while a test or data
    // row runs.
    RecordingInteraction* m_rec = nullptr;
    qm::ScopedInteraction* m_use = nullptr;
};

void TestCSVImportOpts::init()
{
    QVERIFY(m_dir.isValid());
    m_rec = new RecordingInteraction;
    m_use = new qm::ScopedInteraction(*m_rec);
}

void TestCSVImportOpts::cleanup()
{
    // Reverse order of init: the scope refers to the recorder and has to end before the recorder
    // is deleted.
    delete m_use;
    m_use = nullptr;
    delete m_rec;
    m_rec = nullptr;
}

QString TestCSVImportOpts::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // Truncate drops what an earlier row left under the same name. Without the Text flag the bytes
    // reach the disk unchanged on every platform, which the encoding rows need.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    // The data may still be buffered here; the QFile destructor flushes and closes it before the
    // caller gets to use the path.
    file.write(bytes);
    return path;
}

// Runs the dialog modally and presses a button once the loop is running.
int TestCSVImportOpts::runAndPress(CSVImportOptionsDialog& dialog, const std::function<void()>& press)
{
    // Queued before exec() starts, so it fires once the dialog's own loop handles events. With the
    // dialog as context object, the call is dropped if the dialog is gone by then.
    QTimer::singleShot(0, &dialog, press);
    return dialog.exec();
}

void TestCSVImportOpts::formAndTexts_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("oktitle");
    QTest::newRow("file transformation") << "Import CSV File" << "Open";
    QTest::newRow("geoid height") << "Open CSV File" << "Calculate";
    QTest::newRow("polygon area") << "Open CSV file..." << "OK";
}

void TestCSVImportOpts::formAndTexts()
{
    QFETCH(QString, caption);
    QFETCH(QString, oktitle);
    QWidget tool;
    CSVImportOptionsDialog dialog(&tool, 1.0, caption, oktitle);
    QCOMPARE(dialog.parentWidget(), &tool);
    QCOMPARE(dialog.objectName(), QStringLiteral("CSVImportOptionsDialog"));
    QCOMPARE(dialog.windowTitle(), caption);
    QCOMPARE(dialog.caption, caption);
    QCOMPARE(dialog.oktitle, oktitle);
    QCOMPARE(dialog.labelCSVFile->text(), QStringLiteral("CSV File"));
    QCOMPARE(dialog.pushButtonBrowser->text(), QStringLiteral("Browse..."));
    // The button keeps its standard role whatever its title is, so other tests can find it by Ok
    // even when it reads Open or Calculate.
    QCOMPARE(dialog.buttonBox->button(QDialogButtonBox::Ok)->text(), oktitle);
    QCOMPARE(dialog.buttonBox->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    // OK can be pressed with no file chosen, so an accepted dialog does not imply that options()
    // has a value.
    QVERIFY(dialog.buttonBox->button(QDialogButtonBox::Ok)->isEnabled());
    QCOMPARE(dialog.buttonBox->orientation(), Qt::Horizontal);
    QVERIFY(dialog.lineEditCSVFile->isReadOnly());
    QVERIFY(dialog.lineEditCSVFile->text().isEmpty());
    QVERIFY(dialog.textEditCSVFile->isReadOnly());
    QVERIFY(dialog.textEditCSVFile->toPlainText().isEmpty());
    QVERIFY(!dialog.options().has_value());
    for (const char* name : {"verticalLayoutBig", "horizontalLayoutTop", "horizontalLayoutBottom"})
        QVERIFY2(dialog.findChild<QLayout*>(QLatin1String(name)), name);
    QVERIFY(m_rec->calls().isEmpty());
}

// The base is 400 by 300 pixels and both sides are scaled alike: a ratio of 1.33 gives 532 by 399.
void TestCSVImportOpts::sizeByRatio_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("size");
    QTest::newRow("1.0") << 1.0 << QSize(400, 300);
    QTest::newRow("1.25") << 1.25 << QSize(500, 375);
    QTest::newRow("1.33") << 1.33 << QSize(532, 399);
    QTest::newRow("2.0") << 2.0 << QSize(800, 600);
}

void TestCSVImportOpts::sizeByRatio()
{
    QFETCH(double, ratio);
    QFETCH(QSize, size);
    CSVImportOptionsDialog dialog(nullptr, ratio, QStringLiteral("Import CSV File"), QStringLiteral("Open"));
    QCOMPARE(dialog.size(), size);
}

void TestCSVImportOpts::fontByPlatform_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("family"); // empty: the default font
    QTest::addColumn<int>("pointSize");
    QTest::newRow("Darwin") << "Darwin" << "Arial" << 12;
    QTest::newRow("Windows") << "Windows" << "Tahoma" << 8;
    QTest::newRow("Linux") << "Linux" << "Arial" << 11;
    // The 0 is a filler: with an empty family the whole font is compared with the default one and
    // the size is not compared.
    QTest::newRow("other") << "SunOS" << "" << 0;
}

void TestCSVImportOpts::fontByPlatform()
{
    QFETCH(QString, platform);
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    const QFont font = CSVImportOptionsDialog::fontForPlatform(platform);
    if (family.isEmpty()) {
        QCOMPARE(font, QFont());
    } else {
        QCOMPARE(font.family(), family);
        QCOMPARE(font.pointSize(), pointSize);
    }
#ifdef Q_OS_LINUX
    // The constructed dialog takes the font of the platform it runs on, so the Linux values can be
    // expected of it only in a Linux build.
    CSVImportOptionsDialog dialog(nullptr, 1.0, QStringLiteral("Open CSV File"), QStringLiteral("Calculate"));
    QCOMPARE(dialog.font().family(), QStringLiteral("Arial"));
    QCOMPARE(dialog.font().pointSize(), 11);
    QCOMPARE(dialog.textEditCSVFile->font().pointSize(), 11); // the widgets inherit it
#endif
}

void TestCSVImportOpts::closingButtons_data()
{
    QTest::addColumn<bool>("chooseFirst");
    QTest::addColumn<QString>("press"); // "ok", "cancel", "escape", "close"
    QTest::addColumn<int>("result");
    QTest::newRow("OK without a file") << false << "ok" << int(QDialog::Accepted);
    QTest::newRow("Cancel without a file") << false << "cancel" << int(QDialog::Rejected);
    QTest::newRow("OK after choosing") << true << "ok" << int(QDialog::Accepted);
    QTest::newRow("Cancel after choosing") << true << "cancel" << int(QDialog::Rejected);
    QTest::newRow("Escape after choosing") << true << "escape" << int(QDialog::Rejected);
    QTest::newRow("window closed after choosing") << true << "close" << int(QDialog::Rejected);
}

void TestCSVImportOpts::closingButtons()
{
    QFETCH(bool, chooseFirst);
    QFETCH(QString, press);
    QFETCH(int, result);
    const QString path = writeFile(QStringLiteral("points.csv"), "Name,Lat,Lon\nA,1,2\n");
    CSVImportOptionsDialog dialog(nullptr, 1.0, QStringLiteral("Import CSV File"), QStringLiteral("Open"));
    // The local variables can be captured by reference because the action runs inside exec(),
    // before runAndPress returns.
    const int answer = runAndPress(dialog, [&] {
        if (chooseFirst) {
            m_rec->fileAnswers.enqueue({path, QStringLiteral("CSV(*.csv)")});
            dialog.pushButtonBrowser->click();
        }
        // Escape and close() both end in QDialog's reject(), which is why their rows expect the
        // same result as Cancel.
        if (press == QLatin1String("ok"))
            dialog.buttonBox->button(QDialogButtonBox::Ok)->click();
        else if (press == QLatin1String("cancel"))
            dialog.buttonBox->button(QDialogButtonBox::Cancel)->click();
        else if (press == QLatin1String("escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
    });
    QCOMPARE(answer, result);
    // The choice does not depend on how the dialog was closed.
    QCOMPARE(dialog.options().has_value(), chooseFirst);
    if (chooseFirst)
        QCOMPARE(*dialog.options(), path);
    QCOMPARE(m_rec->calls(Call::MessageBox).size(), 0);
}

void TestCSVImportOpts::browseAsksForOneCsvFile()
{
    CSVImportOptionsDialog dialog(nullptr, 1.0, QStringLiteral("Open CSV file..."), QStringLiteral("OK"));
    dialog.pushButtonBrowser->click(); // cancelled: the queue is empty
    const auto asked = m_rec->calls(Call::OpenFile);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].parent.data(), &dialog);
    QCOMPARE(asked[0].file.caption, QStringLiteral("Open File"));
    // As the save dialogs: Documents, else the home folder (before, the
    // program's own folder).
    QCOMPARE(asked[0].file.directory, qm::documentsFolder());
    QCOMPARE(asked[0].file.filter, QStringLiteral("CSV(*.csv)"));
    // A cancelled first choice leaves everything empty.
    QVERIFY(!dialog.options().has_value());
    QVERIFY(dialog.lineEditCSVFile->text().isEmpty());
    QVERIFY(dialog.textEditCSVFile->toPlainText().isEmpty());
}

void TestCSVImportOpts::browseReplacesOrKeeps()
{
    const QString first = writeFile(QStringLiteral("first.csv"), "Name,N,E\nP1,100,200\n");
    const QString second = writeFile(QStringLiteral("second.csv"), "Name,N,E\nP2,300,400\n");
    CSVImportOptionsDialog dialog(nullptr, 1.0, QStringLiteral("Import CSV File"), QStringLiteral("Open"));

    // The second member, the filter text in closingButtons, is left empty; the path alone has to
    // be enough for a choice.
    m_rec->fileAnswers.enqueue({first, {}});
    dialog.pushButtonBrowser->click();
    QCOMPARE(dialog.options().value_or(QString()), first);
    QCOMPARE(dialog.lineEditCSVFile->text(), first);
    QCOMPARE(dialog.textEditCSVFile->toPlainText(), QStringLiteral("Name,N,E\nP1,100,200\n"));
    // The preview takes no typing: what it shows is what the tool reads.
    dialog.textEditCSVFile->setFocus();
    QTest::keyClicks(dialog.textEditCSVFile, QStringLiteral("edited"));
    QTest::keyClick(dialog.textEditCSVFile, Qt::Key_Backspace);
    QCOMPARE(dialog.textEditCSVFile->toPlainText(), QStringLiteral("Name,N,E\nP1,100,200\n"));

    // A cancelled second Browse... keeps the first file, shown and previewed.
    dialog.pushButtonBrowser->click();
    // The only queued answer was used up by the first click, so this one counted as a cancel.
    QCOMPARE(dialog.options().value_or(QString()), first);
    QCOMPARE(dialog.lineEditCSVFile->text(), first);
    QCOMPARE(dialog.textEditCSVFile->toPlainText(), QStringLiteral("Name,N,E\nP1,100,200\n"));

    // A second choice replaces name, path and preview.
    m_rec->fileAnswers.enqueue({second, {}});
    dialog.pushButtonBrowser->click();
    QCOMPARE(dialog.options().value_or(QString()), second);
    QCOMPARE(dialog.lineEditCSVFile->text(), second);
    QCOMPARE(dialog.textEditCSVFile->toPlainText(), QStringLiteral("Name,N,E\nP2,300,400\n"));

    QCOMPARE(m_rec->calls(Call::OpenFile).size(), 3);
    QCOMPARE(m_rec->calls(Call::MessageBox).size(), 0);
}

void TestCSVImportOpts::longFilePreviewShowsItsBeginning_data()
{
    // A file of one long line of cells (degree signs: characters, not
    // bytes, are counted), of the preview's length or one character more.
    QTest::addColumn<qsizetype>("characters");
    QTest::addColumn<bool>("cut");
    const qsizetype most = CSVImportOptionsDialog::PREVIEW_CHARACTERS;
    QTest::newRow("whole") << most << false;
    QTest::newRow("one character more") << most + 1 << true;
    QTest::newRow("many times more") << 40 * most << true;
}

void TestCSVImportOpts::longFilePreviewShowsItsBeginning()
{
    QFETCH(qsizetype, characters);
    QFETCH(bool, cut);
    // Each cell has 5 characters but takes 6 bytes in UTF-8. One spare repetition makes the text
    // long enough before left() trims it: for 12 characters, 12 / 5 + 1 = 3 cells give 15, cut to
    // 12.
    QString text = QStringLiteral("1.5\u00B0,").repeated(characters / 5 + 1).left(characters);
    const QString path = writeFile(QStringLiteral("long.csv"), text.toUtf8());
    CSVImportOptionsDialog dialog(nullptr, 1.0, QStringLiteral("Import CSV File"), QStringLiteral("Open"));
    m_rec->fileAnswers.enqueue({path, {}});
    dialog.pushButtonBrowser->click();
    QCOMPARE(dialog.options().value_or(QString()), path);
    // With one character more than the limit, that character is dropped and the note follows on a
    // line of its own; at exactly the limit the text stands whole and without a note.
    const QString shown = text.left(CSVImportOptionsDialog::PREVIEW_CHARACTERS)
        + (cut ? QStringLiteral("\n[\u2026 the rest of the file is not shown]") : QString());
    QCOMPARE(dialog.textEditCSVFile->toPlainText(), shown);
    QCOMPARE(m_rec->calls(Call::MessageBox).size(), 0);
}

void TestCSVImportOpts::unreadableFile_data()
{
    // Before, a folder's box said only "Is a directory", titled "info" and
    // on no window, and the tool then showed the same text again; the
    // preview waited on a pipe until the program was killed, and read a
    // link to /dev/zero until memory ran out.
    qmtest::addUnreadableFileRows();
}

// A refused file differs from a cancelled choice: cancelling keeps the earlier file
// (browseReplacesOrKeeps), while a refusal clears path, preview and options().
void TestCSVImportOpts::unreadableFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString good = writeFile(QStringLiteral("good.csv"), "Name,N,E\nP1,1,2\n");
    // The row's tag makes the name, so the rows do not meet each other's leftovers in the shared
    // directory.
    const QString bad = m_dir.filePath(QStringLiteral("%1.csv").arg(QTest::currentDataTag()));
    QVERIFY(qmtest::makeNotRegularFile(bad, kind));

    CSVImportOptionsDialog dialog(nullptr, 1.0, QStringLiteral("Import CSV File"), QStringLiteral("Open"));
    // Answers are handed out in the order queued: the click below takes the good file, the one
    // inside the modal run the bad one.
    m_rec->fileAnswers.enqueue({good, {}});
    m_rec->fileAnswers.enqueue({bad, {}});
    dialog.pushButtonBrowser->click();
    QVERIFY(!dialog.textEditCSVFile->toPlainText().isEmpty());
    int answer = 0;
    {
        // Lives only for the inner block, so it covers the modal run, where reading a pipe could
        // block, and nothing after it.
        qmtest::HangGuard guard(QStringLiteral("the preview of a ") + QTest::currentDataTag());
        answer = runAndPress(dialog, [&] {
            dialog.pushButtonBrowser->click();
            dialog.buttonBox->button(QDialogButtonBox::Ok)->click();
        });
    }

    // One box, on the chooser, naming the file.
    const auto boxes = m_rec->calls(Call::MessageBox);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].parent.data(), &dialog);
    QCOMPARE(boxes[0].message.icon, qm::MessageIcon::Warning);
    QCOMPARE(boxes[0].message.title, QStringLiteral("Error"));
    QCOMPARE(boxes[0].message.text, message.arg(bad));
    // The refused file is not chosen (nor is the earlier one): OK hands the
    // tool no file to fail on a second time.
    QCOMPARE(answer, int(QDialog::Accepted));
    QVERIFY(!dialog.options().has_value());
    QVERIFY(dialog.lineEditCSVFile->text().isEmpty());
    QVERIFY(dialog.textEditCSVFile->toPlainText().isEmpty());
}

void TestCSVImportOpts::previewIsPlainText_data()
{
    QTest::addColumn<QByteArray>("content");
    // Text that begins with a tag is what Qt takes for rich text when it is left to guess the
    // format.
    QTest::newRow("html document")
        << QByteArray("<html><body><h1>Points</h1><img src=\"file:///etc/hostname\"></body></html>\n");
    QTest::newRow("tags in cells")
        << QByteArray("Name,Lat,Lon\n<b>P1</b>,-18.5,150.0\n<img src=x.png>,1,2\n");
    QTest::newRow("entities") << QByteArray("A &amp; B,&lt;tag&gt;,&nbsp;\n");
    // An empty file is a valid choice: it gives an empty preview, a path in options() and no
    // message.
    QTest::newRow("empty file") << QByteArray();
}

void TestCSVImportOpts::previewIsPlainText()
{
    QFETCH(QByteArray, content);
    const QString path = writeFile(QStringLiteral("markup.csv"), content);
    CSVImportOptionsDialog dialog(nullptr, 1.0, QStringLiteral("Import CSV File"), QStringLiteral("Open"));
    m_rec->fileAnswers.enqueue({path, {}});
    dialog.pushButtonBrowser->click();
    // Every character of the file is shown as written: nothing is taken as
    // markup, so no tag, entity or image is interpreted.
    QCOMPARE(dialog.textEditCSVFile->toPlainText(), QString::fromUtf8(content));
    // toHtml() escapes an angle bracket that belongs to the text, so an unescaped image tag can
    // come only from markup that was interpreted.
    QVERIFY(!dialog.textEditCSVFile->toHtml().contains(QLatin1String("<img")));
    QCOMPARE(dialog.options().value_or(QString()), path);
    QCOMPARE(m_rec->calls(Call::MessageBox).size(), 0);
}

void TestCSVImportOpts::previewEncodings_data()
{
    const QString text = QStringLiteral("Name,Lat,Lon\nZürich,47°22'N,8°32'E\nŁódź,51.76,19.46\n");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("UTF-8") << text.toUtf8() << text;
    // The mark has to be swallowed by the decoding; if kept, it would show up as an extra
    // character before Name.
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << text;
    auto encode = [&](QStringConverter::Encoding encoding) {
        // The byte order mark in front is what tells the two UTF-16 orders apart.
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        // The encoder's call returns a proxy that refers to the encoder, so it is turned into
        // bytes while the local encoder is still alive.
        return QByteArray(encoder(text));
    };
    QTest::newRow("UTF-16LE with BOM") << encode(QStringConverter::Utf16LE) << text;
    QTest::newRow("UTF-16BE with BOM") << encode(QStringConverter::Utf16BE) << text;
    // An 8-bit file is read as if it were UTF-8: the byte E9 is no UTF-8.
    QTest::newRow("Latin-1") << QByteArray("Name\nCaf\xE9\n") << QStringLiteral("Name\nCaf\uFFFD\n");
}

void TestCSVImportOpts::previewEncodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    const QString path = writeFile(QStringLiteral("encoded.csv"), bytes);
    CSVImportOptionsDialog dialog(nullptr, 1.0, QStringLiteral("Import CSV File"), QStringLiteral("Open"));
    m_rec->fileAnswers.enqueue({path, {}});
    dialog.pushButtonBrowser->click();
    // In the Latin-1 row E9 is followed by a line feed, not by a continuation byte, so it alone
    // becomes U+FFFD and the line break stays.
    QCOMPARE(dialog.textEditCSVFile->toPlainText(), expected);
}

void TestCSVImportOpts::pointColumnPreselection_data()
{
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<bool>("hasHeader");
    QTest::addColumn<QStringList>("expected"); // name, northing, easting
    const QStringList none{QString(), QString(), QString()};
    // Without a header the columns go by position, and the last one is used again when there are
    // too few: of two columns, the third role gets Col2.
    QTest::newRow("no header, four columns") << QStringList{"Col1", "Col2", "Col3", "Col4"} << false
                                             << QStringList{"Col1", "Col2", "Col3"};
    QTest::newRow("no header, three columns") << QStringList{"Col1", "Col2", "Col3"} << false
                                              << QStringList{"Col1", "Col2", "Col3"};
    QTest::newRow("no header, two columns") << QStringList{"Col1", "Col2"} << false
                                            << QStringList{"Col1", "Col2", "Col2"};
    QTest::newRow("no header, one column") << QStringList{"Col1"} << false << QStringList{"Col1", "Col1", "Col1"};
    QTest::newRow("no header, no column") << QStringList{} << false << none;
    // With a header row, the names decide, not the order.
    QTest::newRow("Easting Northing Name") << QStringList{"Easting", "Northing", "Name"} << true
                                           << QStringList{"Name", "Northing", "Easting"};
    QTest::newRow("lat, lon, any case") << QStringList{"ID", "LATITUDE", "longitude"} << true
                                        << QStringList{"ID", "LATITUDE", "longitude"};
    // A role that no name matches falls back to the first column, so all three roles land on Col1.
    QTest::newRow("Col names with a header row") << QStringList{"Col1", "Col2", "Col3"} << true
                                                 << QStringList{"Col1", "Col1", "Col1"};
    // Containing the word is not enough: Northing (m) is not taken for the northing, which falls
    // back to the first column, Point, while X is accepted as easting.
    QTest::newRow("match inside a name") << QStringList{"Point", "Northing (m)", "X"} << true
                                         << QStringList{"Point", "Point", "X"};
}

void TestCSVImportOpts::pointColumnPreselection()
{
    QFETCH(QStringList, headers);
    QFETCH(bool, hasHeader);
    QFETCH(QStringList, expected);
    QComboBox name, northing, easting;
    // addItems makes the first item of an empty combo current, so each combo stands on the first
    // column before the preselection; with no headers the current text is empty.
    for (QComboBox* c : {&name, &northing, &easting})
        c->addItems(headers);
    qm::preselectPointColumns(&name, &northing, &easting, headers, hasHeader);
    // The inner parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE((QStringList{name.currentText(), northing.currentText(), easting.currentText()}), expected);
}

QTEST_MAIN(TestCSVImportOpts)
#include "tst_csvimportopts.moc"
