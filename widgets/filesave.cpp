/*
 * Prepares a save and asks about overwriting: the request turns off the dialog's own prompt, and
 * confirmReplace() asks instead, once for the whole set of final names.
 */
#include "widgets/filesave.h"

#include "core/base/safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qm {

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

FileDialogRequest saveFileRequest(QWidget* parent, const QString& caption, const QString& filter)
{
    FileDialogRequest request;
    request.parent = parent;
    request.caption = caption;
    request.filter = filter;
    request.options = QFileDialog::DontConfirmOverwrite;
    return request;
}

QString replaceQuestion(const QStringList& existing)
{
    QStringList shown;
    for (const QString& f : existing)
        shown.append(QDir::toNativeSeparators(f));
    if (shown.size() == 1)
        return QStringLiteral("\"%1\" already exists.\nDo you want to replace it?").arg(shown.first());
    // The names are joined before the single arg() call, so a "%1" inside a file name stays as it
    // is.
    return QStringLiteral("These files already exist:\n%1\nDo you want to replace them?")
        .arg(shown.join(QLatin1Char('\n')));
}

bool confirmReplace(QWidget* parent, const QString& title, const QStringList& files)
{
    // The whole set is checked before any question: if the first file exists and the second is
    // refused, the exception comes and no box appears.
    for (const QString& f : files)
        requireWritableTarget(f);
    QStringList existing;
    for (const QString& f : files) {
        if (QFileInfo::exists(f))
            existing.append(f);
    }
    if (existing.isEmpty())
        return true;
    return interaction().question(parent, title, replaceQuestion(existing)) == QMessageBox::Yes;
}

} // namespace qm
