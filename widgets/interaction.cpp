#include "widgets/interaction.h"

#include "widgets/gmapwebview.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QPixmap>
#include <QProcess>

namespace qm {

namespace {

QtInteraction& productionForm()
{
    static QtInteraction form;
    return form;
}

Interaction*& currentForm()
{
    static Interaction* form = nullptr;
    return form;
}

QMessageBox::Icon toQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::NoIcon:
        return QMessageBox::NoIcon;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// What a user pressing Enter would get: the default button, else the only
// button there is.
QMessageBox::StandardButton defaultAnswer(const MessageBoxRequest& request)
{
    if (request.defaultButton != QMessageBox::NoButton)
        return request.defaultButton;
    const auto mask = static_cast<unsigned>(request.buttons.toInt());
    if (mask != 0 && (mask & (mask - 1)) == 0)
        return static_cast<QMessageBox::StandardButton>(mask);
    return QMessageBox::NoButton;
}

MessageBoxRequest makeRequest(QWidget* parent, MessageIcon icon, const QString& title,
    const QString& text)
{
    MessageBoxRequest request;
    request.parent = parent;
    request.icon = icon;
    request.title = title;
    request.text = text;
    return request;
}

} // namespace

Interaction::~Interaction() = default;

void Interaction::information(QWidget* parent, const QString& title, const QString& text)
{
    messageBox(makeRequest(parent, MessageIcon::Information, title, text));
}

void Interaction::warning(QWidget* parent, const QString& title, const QString& text)
{
    messageBox(makeRequest(parent, MessageIcon::Warning, title, text));
}

void Interaction::critical(QWidget* parent, const QString& title, const QString& text)
{
    messageBox(makeRequest(parent, MessageIcon::Critical, title, text));
}

QMessageBox::StandardButton Interaction::question(QWidget* parent, const QString& title,
    const QString& text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton, MessageIcon icon)
{
    MessageBoxRequest request = makeRequest(parent, icon, title, text);
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    return messageBox(request);
}

bool Interaction::openLocalFile(const QString& path)
{
    return openUrl(QUrl::fromLocalFile(path));
}

// ---------------------------------------------------------------- production

QMessageBox::StandardButton QtInteraction::messageBox(const MessageBoxRequest& request)
{
    QMessageBox box(toQtIcon(request.icon), request.title, request.text, request.buttons,
        request.parent);
    box.setTextFormat(request.textFormat);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    if (!request.iconPixmap.isEmpty()) {
        const QPixmap pixmap(request.iconPixmap);
        if (!pixmap.isNull())
            box.setIconPixmap(pixmap);
    }
    const int answer = box.exec();
    return static_cast<QMessageBox::StandardButton>(answer);
}

FileDialogResult QtInteraction::getOpenFileName(const FileDialogRequest& request)
{
    FileDialogResult result;
    result.selectedFilter = request.selectedFilter;
    result.path = QFileDialog::getOpenFileName(request.parent, request.caption, request.directory,
        request.filter, &result.selectedFilter, request.options);
    if (result.path.isEmpty())
        result.selectedFilter.clear();
    return result;
}

FileDialogResult QtInteraction::getSaveFileName(const FileDialogRequest& request)
{
    FileDialogResult result;
    if (request.defaultSuffix.isEmpty()) {
        result.selectedFilter = request.selectedFilter;
        result.path = QFileDialog::getSaveFileName(request.parent, request.caption,
            request.directory, request.filter, &result.selectedFilter, request.options);
        if (result.path.isEmpty())
            result.selectedFilter.clear();
        return result;
    }
    // The static function has no default suffix, so build the dialog.
    QFileDialog dialog(request.parent, request.caption, request.directory, request.filter);
    dialog.setOptions(request.options);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.selectedFilter.isEmpty())
        dialog.selectNameFilter(request.selectedFilter);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        result.path = dialog.selectedFiles().constFirst();
        result.selectedFilter = dialog.selectedNameFilter();
    }
    return result;
}

QString QtInteraction::getExistingDirectory(const FileDialogRequest& request)
{
    QFileDialog::Options options = request.options;
    if (!(options & QFileDialog::ShowDirsOnly))
        options |= QFileDialog::ShowDirsOnly;
    return QFileDialog::getExistingDirectory(request.parent, request.caption, request.directory,
        options);
}

bool QtInteraction::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool QtInteraction::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

QDialog* QtInteraction::showMap(const MapRequest& request)
{
    auto* dialog = new GoogleMapsWebViewDialog(request.parent, request.ratio, request.title,
        request.respath);
    dialog->renderHtml(request.html, request.firstPinName);
    dialog->show();
    return dialog;
}

std::optional<QColor> QtInteraction::getColor(const std::optional<QColor>& initial)
{
    QColorDialog dialog;
    if (initial)
        dialog.setCurrentColor(*initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.currentColor();
}

// ----------------------------------------------------------------- recording

QList<RecordingInteraction::Call> RecordingInteraction::calls(Call::Kind kind) const
{
    QList<Call> selected;
    for (const Call& call : m_calls) {
        if (call.kind == kind)
            selected.append(call);
    }
    return selected;
}

void RecordingInteraction::recordFileDialog(Call::Kind kind, const FileDialogRequest& request)
{
    Call call;
    call.kind = kind;
    call.parent = request.parent;
    call.file = request;
    call.file.parent = nullptr;
    m_calls.append(call);
}

QMessageBox::StandardButton RecordingInteraction::messageBox(const MessageBoxRequest& request)
{
    Call call;
    call.kind = Call::MessageBox;
    call.parent = request.parent;
    call.message = request;
    call.message.parent = nullptr;
    m_calls.append(call);
    return messageAnswers.isEmpty() ? defaultAnswer(request) : messageAnswers.dequeue();
}

FileDialogResult RecordingInteraction::getOpenFileName(const FileDialogRequest& request)
{
    recordFileDialog(Call::OpenFile, request);
    return fileAnswers.isEmpty() ? FileDialogResult{} : fileAnswers.dequeue();
}

FileDialogResult RecordingInteraction::getSaveFileName(const FileDialogRequest& request)
{
    recordFileDialog(Call::SaveFile, request);
    return fileAnswers.isEmpty() ? FileDialogResult{} : fileAnswers.dequeue();
}

QString RecordingInteraction::getExistingDirectory(const FileDialogRequest& request)
{
    recordFileDialog(Call::Directory, request);
    return directoryAnswers.isEmpty() ? QString() : directoryAnswers.dequeue();
}

bool RecordingInteraction::openUrl(const QUrl& url)
{
    Call call;
    call.kind = Call::OpenUrl;
    call.url = url;
    m_calls.append(call);
    return openUrlAnswers.isEmpty() ? true : openUrlAnswers.dequeue();
}

bool RecordingInteraction::startDetached(const QString& program, const QStringList& arguments)
{
    Call call;
    call.kind = Call::StartProcess;
    call.program = program;
    call.arguments = arguments;
    m_calls.append(call);
    return processAnswers.isEmpty() ? true : processAnswers.dequeue();
}

QDialog* RecordingInteraction::showMap(const MapRequest& request)
{
    Call call;
    call.kind = Call::ShowMap;
    call.parent = request.parent;
    call.map = request;
    call.map.parent = nullptr;
    m_calls.append(call);
    return nullptr;
}

std::optional<QColor> RecordingInteraction::getColor(const std::optional<QColor>& initial)
{
    Call call;
    call.kind = Call::ColorDialog;
    call.initialColor = initial;
    m_calls.append(call);
    return colorAnswers.isEmpty() ? std::nullopt : colorAnswers.dequeue();
}

std::optional<QString> RecordingInteraction::chooseCsvFile(const CsvChooserRequest& request)
{
    Call call;
    call.kind = Call::CsvChooser;
    call.parent = request.parent;
    call.csv = request;
    call.csv.parent = nullptr;
    m_calls.append(call);
    return csvAnswers.isEmpty() ? std::nullopt : csvAnswers.dequeue();
}

// -------------------------------------------------------------- the one form

Interaction& interaction()
{
    Interaction* form = currentForm();
    return form ? *form : productionForm();
}

Interaction* setInteraction(Interaction* form)
{
    Interaction* previous = currentForm();
    currentForm() = (form == &productionForm()) ? nullptr : form;
    return previous ? previous : &productionForm();
}

} // namespace qm
