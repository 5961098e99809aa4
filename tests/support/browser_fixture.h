#pragma once
// Helpers of the database browser tests: a table view that writes its drags
// down instead of running them, typing into a cell's own editor, and the box
// of a browser that could not open its file.

#include <QApplication>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QPointer>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <optional>

#include "diskfull.h"
#include "sqlfixture.h"
#include "testsupport.h"
#include "widgets/interaction.h"

namespace qmtest {

// A browser's table view whose drags are recorded, not run; each drag
// ends as a move.
template <class View>
class RecordingDragView : public View {
public:
    using View::View;
    QStringList texts;
    QStringList formats;
    QSize imageSize;
    QPoint hotSpot;

protected:
    Qt::DropAction execDrag(QDrag* drag) override
    {
        texts << drag->mimeData()->text();
        formats = drag->mimeData()->formats();
        imageSize = drag->pixmap().size();
        hotSpot = drag->hotSpot();
        // As a target that took the record as a move reports it: the row
        // must stay all the same.
        return Qt::MoveAction;
    }
};

// A mouse move to `at` (viewport coordinates) with the left button held, as
// the view gets it while the user drags.
inline void moveHeld(QTableView* view, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
}

// Opens the view's own editor on a cell, replaces its text and presses
// Return. Gives the editor (null when it is no line edit); it may close
// once the model has been written.
inline QPointer<QLineEdit> typeIntoCell(QTableView* view, const QModelIndex& index, const QString& text)
{
    view->setCurrentIndex(index);
    view->edit(index);
    QPointer<QLineEdit> line = qobject_cast<QLineEdit*>(view->indexWidget(index));
    if (!line)
        return line;
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    return line;
}

// The one box of a browser that could not open its file: "Cannot open
// database" with `text`, Cancel only, critical, on no parent.
inline void verifyCannotOpenBox(const qm::RecordingInteraction& rec, const QString& text)
{
    const auto boxes = rec.calls(qm::RecordingInteraction::Call::MessageBox);
    QCOMPARE(boxes.size(), 1);
    const qm::MessageBoxRequest& box = boxes.first().message;
    QCOMPARE(box.title, QStringLiteral("Cannot open database"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Cancel));
    QCOMPARE(box.icon, qm::MessageIcon::Critical);
    QVERIFY(!box.parent);
    QVERIFY(!boxes.first().parent);
}

// The kinds of database file that a browser cannot open: "missing",
// "damaged" (a page of the browsed table overwritten), "empty" (0 bytes),
// "foreign" (a SQLite file of another program) and "named pipe".
inline QStringList unopenableKinds()
{
    return {QStringLiteral("missing"), QStringLiteral("damaged"), QStringLiteral("empty"), QStringLiteral("foreign"),
            QStringLiteral("named pipe")};
}

// The data directory of a browser whose file cannot be opened, by kind:
// `empty` (made, with an empty database folder) when the file is missing,
// else `respath` with its database `db` damaged (the first page of
// `table`'s rows overwritten), emptied or replaced by a named pipe. The
// empty text when that failed.
inline QString unopenableDataDir(const QString& kind, const QString& empty, const QString& respath, const QString& db,
                                 const QString& table)
{
    QDir().mkpath(empty + QStringLiteral("/database"));
    if (kind == QLatin1String("missing"))
        return empty;
    if (kind == QLatin1String("empty"))
        return writeFile(db, QByteArray()) ? respath : QString();
    if (kind == QLatin1String("named pipe"))
        return QFile::remove(db) && makeNotRegularFile(db, kind) ? respath : QString();
    if (kind == QLatin1String("foreign"))
        return QFile::remove(db)
                && execSql(db, QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);"
                                              "INSERT INTO notes (body) VALUES ('milk');"))
                       .isEmpty()
            ? respath
            : QString();
    const QList<qlonglong> pages = leafPages(db, table);
    return !pages.isEmpty() && overwritePage(db, pages.first()) ? respath : QString();
}

// The text of that box for each kind of file: the browser's sentence, then
// the file and the reason (before, the sentence alone for a missing file,
// and the reason alone for the others). `description` and `table` name the
// database the browser expects ("a points database", "geoprojcoors").
inline QString cannotOpenText(const QString& kind, const QString& file, const QString& description,
                              const QString& table)
{
    const QString sentence = QStringLiteral("Unable to establish a database connection.\n");
    if (kind == QLatin1String("damaged"))
        return sentence + QStringLiteral("The database %1 is damaged (database disk image is malformed).").arg(file);
    // Before, an empty file showed as an empty list, without a word.
    if (kind == QLatin1String("empty"))
        return sentence + QStringLiteral("The database %1 is damaged (the file holds no tables).").arg(file);
    // Before, one of another program showed as an empty list, without a word.
    if (kind == QLatin1String("foreign"))
        return sentence + QStringLiteral("%1 is not %2 (it holds no table %3).").arg(file, description, table);
    // Before, the browser waited on the pipe for a writer.
    if (kind == QLatin1String("named pipe"))
        return sentence + QStringLiteral("%1 is not a regular file.").arg(file);
    return sentence + QStringLiteral("The database %1 does not exist.").arg(file);
}

// A browser built on a data directory whose database cannot be opened
// (unopenableDataDir, "" when that failed): one "Cannot open database" box
// naming the file, without waiting on it; no model; no file made or
// changed; an empty form whose buttons (and `poke`) do nothing. `file`
// gives the database path that the browser names; `description` and
// `table` the database it expects (see cannotOpenText).
template <class Browser>
void verifyBrowserOnUnopenableFile(const QString& kind, const QString& dataDir, const QString& description,
                                   const QString& table, const std::function<QString(const Browser&)>& file,
                                   const std::function<void(Browser&)>& poke = {})
{
    QVERIFY(!dataDir.isEmpty());
    const auto before = folderSnapshot(dataDir + QStringLiteral("/database"));
    qm::RecordingInteraction rec;
    qm::ScopedInteraction use(rec);
    std::optional<Browser> opened;
    {
        HangGuard guard(QStringLiteral("a browser on a ") + kind);
        opened.emplace(nullptr, 1.0, dataDir);
    }
    Browser& d = *opened;
    verifyCannotOpenBox(rec, cannotOpenText(kind, file(d), description, table));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!d.projectModel);
    // No empty database is left behind; a damaged one stays as it was.
    QCOMPARE(QFile::exists(file(d)), kind != QLatin1String("missing"));
    d.show();
    for (QPushButton* b : d.template findChildren<QPushButton*>())
        b->click();
    if (poke)
        poke(d);
    QCOMPARE(rec.calls().size(), 1);
    QCOMPARE(folderSnapshot(dataDir + QStringLiteral("/database")), before);
}

} // namespace qmtest
