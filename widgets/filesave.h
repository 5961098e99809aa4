#pragma once
// The steps every export takes before it writes a file the user chose: the
// save dialog's request and the one overwrite question. The writing itself
// is core/base/safefile.h.
//
//   FileDialogRequest request = saveFileRequest(this, caption, filter);
//   request.directory = documentsFolder();
//   const FileDialogResult chosen = interaction().getSaveFileName(request);
//   if (chosen.cancelled())
//       return;
//   const QStringList files = ...; // the final names: suffixes appended,
//                                  // every file of a set
//   if (!confirmReplace(this, caption, files)) // throws FileWriteError
//       return;
//   writeFileSafely(files.first(), bytes);
//
// The save dialog never asks on its own (DontConfirmOverwrite): it sees the
// name typed, not the names written, and a second question about the same
// file is one too many.

#include "widgets/interaction.h"

#include <QString>
#include <QStringList>

namespace qm {

// The Documents folder of the user when it exists, else the home folder.
// (A Documents path that does not exist would be taken by the file dialog
// as the file name "Documents".)
QString documentsFolder();

// A save dialog request with `parent`, `caption` and `filter`, no start
// folder and no file name, and DontConfirmOverwrite among its options.
FileDialogRequest saveFileRequest(QWidget* parent, const QString& caption, const QString& filter);

// The one question before an export writes `files`, its final names. A name
// that must not be replaced (a read-only file, a folder: targetRefusal of
// core/base/safefile.h) throws FileWriteError before anything is asked. When any
// of the files exists the user is asked once, in a question box titled
// `title` that names the existing ones (Yes/No, No the default). True when
// none exists or the user answered Yes.
bool confirmReplace(QWidget* parent, const QString& title, const QStringList& files);

// The question's text for the existing files among an export's names.
QString replaceQuestion(const QStringList& existing);

} // namespace qm
