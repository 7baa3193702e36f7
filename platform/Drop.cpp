// Files dropped on the layer's windows: URL lists only, handed over after the drop.
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "platform/WndWidget.h"

namespace platform {

bool TakeUrlDrag(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (!mime || !mime->hasUrls() || mime->urls().isEmpty()) {
        event->ignore();
        return false;
    }
    if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
    return true;
}

void DeliverDrop(QDropEvent* event, QObject* context, std::function<CWnd*()> target)
{
    if (!TakeUrlDrag(event))
        return;
    std::vector<CString> paths;
    int nonLocal = 0;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.emplace_back(url.toLocalFile().toStdWString());
        else
            ++nonLocal;
    }
    // Not inside the drop: the program that started the drag waits until it returns,
    // and the handler may well ask a question first.
    QTimer::singleShot(0, context, [target = std::move(target), paths = std::move(paths), nonLocal] {
        if (CWnd* window = target())
            WndWidget::DropFiles(*window, paths, nonLocal);
    });
}

bool IsDragOrDrop(const QEvent* event)
{
    const QEvent::Type type = event->type();
    return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
}

}  // namespace platform
