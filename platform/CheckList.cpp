// The check list on Qt's list widget. The toolkit's own check handling is off: it also
// makes the row current, and a click on a box must not.
#include "platform/CheckList.h"

#include <utility>

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>

#include "platform/Wnd.h"

namespace {

class Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    using QStyledItemDelegate::initStyleOption;
};

QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

// The rows' widget (below) calls back through Toggle.
struct CCheckList::Impl {
    CCheckList* owner = nullptr;
    QPointer<QListWidget> view;
    bool updating = false;   // the layer changes the rows: nothing to tell
    bool renaming = false;   // inside onRenamed: the toolkit is closing the edit itself

    void Toggle(int row)
    {
        QListWidgetItem* item = view->item(row);
        const bool checked = item->checkState() != Qt::Checked;
        updating = true;
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        updating = false;
        if (owner->onCheckToggled)
            owner->onCheckToggled(row, checked);
    }
};

namespace {

class CheckListView : public QListWidget {
public:
    CheckListView(std::function<void(int)> toggle, QWidget* parent) : QListWidget(parent), m_toggle(std::move(toggle))
    {
        setItemDelegate(new Delegate(this));
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    }

    // Ends an edit of a name without keeping it.
    void DropEdit()
    {
        if (state() != EditingState)
            return;
        if (QWidget* editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        m_pressOnBox = event->button() == Qt::LeftButton && BoxAt(event->position().toPoint()) >= 0;
        if (m_pressOnBox)
            m_toggle(BoxAt(event->position().toPoint()));
        else
            QListWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!std::exchange(m_pressOnBox, false))
            QListWidget::mouseReleaseEvent(event);
    }
    // The second press of a double click arrives as the double click: on a box it turns
    // it again, rather than editing the name.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        const int row = event->button() == Qt::LeftButton ? BoxAt(event->position().toPoint()) : -1;
        m_pressOnBox = row >= 0;
        if (row >= 0)
            m_toggle(row);
        else
            QListWidget::mouseDoubleClickEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Space && state() != EditingState && currentRow() >= 0) {
            m_toggle(currentRow());
            return;
        }
        QListWidget::keyPressEvent(event);
    }

private:
    // The row whose box is at `pos` (the box's strip of the row), or -1.
    int BoxAt(const QPoint& pos)
    {
        const QModelIndex index = indexAt(pos);
        if (!index.isValid())
            return -1;
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualRect(index);
        static_cast<Delegate*>(itemDelegate())->initStyleOption(&option, index);
        const QRect box = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
        const QRect strip(option.rect.left(), option.rect.top(), box.right() + 3 - option.rect.left(),
                          option.rect.height());
        return strip.contains(pos) ? index.row() : -1;
    }

    std::function<void(int)> m_toggle;
    bool m_pressOnBox = false;
};

}  // namespace

CCheckList::CCheckList() : m_impl(std::make_unique<Impl>()) { m_impl->owner = this; }

CCheckList::~CCheckList()
{
    delete m_impl->view.data();
}

BOOL CCheckList::Create(CWnd* parent, const CRect& rect)
{
    QWidget* host = parent ? parent->GetClientWidget() : nullptr;
    if (!host || m_impl->view)
        return FALSE;
    auto* view = new CheckListView([impl = m_impl.get()](int row) { impl->Toggle(row); }, host);
    m_impl->view = view;
    view->setGeometry(ToQRect(rect));
    QObject::connect(view, &QListWidget::currentRowChanged, view, [this](int row) {
        if (!m_impl->updating && onCurrentRowChanged)
            onCurrentRowChanged(row);
    });
    QObject::connect(view, &QListWidget::itemChanged, view, [this](QListWidgetItem* item) {
        if (m_impl->updating || !onRenamed)
            return;
        m_impl->renaming = true;
        onRenamed(m_impl->view->row(item), CString(item->text().toStdWString()));
        m_impl->renaming = false;
    });
    view->show();
    return TRUE;
}

void CCheckList::MoveWindow(const CRect& rect)
{
    if (m_impl->view)
        m_impl->view->setGeometry(ToQRect(rect));
}

void CCheckList::SetRows(const std::vector<CheckListRow>& rows)
{
    auto* view = static_cast<CheckListView*>(m_impl->view.data());
    if (!view)
        return;
    m_impl->updating = true;
    if (!m_impl->renaming)
        view->DropEdit();
    // Rows are changed in place: a callback may call this while the toolkit still holds
    // the row it reports.
    while (view->count() > int(rows.size()))
        delete view->takeItem(view->count() - 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QListWidgetItem* item = i < std::size_t(view->count()) ? view->item(int(i)) : nullptr;
        if (!item) {
            item = new QListWidgetItem(view);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        }
        item->setText(QString::fromStdWString(rows[i].name.Str()));
        item->setCheckState(rows[i].checked ? Qt::Checked : Qt::Unchecked);
    }
    m_impl->updating = false;
}

int CCheckList::GetRowCount() const { return m_impl->view ? m_impl->view->count() : 0; }

void CCheckList::SetCurrentRow(int row)
{
    if (!m_impl->view)
        return;
    m_impl->updating = true;
    m_impl->view->setCurrentRow(row >= 0 && row < m_impl->view->count() ? row : -1);
    m_impl->updating = false;
}

int CCheckList::GetCurrentRow() const { return m_impl->view ? m_impl->view->currentRow() : -1; }

QWidget* CCheckList::GetWidget() const { return m_impl->view; }
