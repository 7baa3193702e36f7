#include "app/Recovery.h"

#include <string>

#include "io/RecoveryCopy.h"
#include "platform/Frame.h"
#include "platform/Shell.h"
#include "platform/Translate.h"

// One copy written on the worker. It owns the snapshot, so the snapshot comes back with
// it and is released on the UI thread.
class RecoveryWrite : public CWorker::Job {
public:
    RecoveryWrite(CRecovery& owner, RecoverySnapshot snapshot, RecoveryInfo info, SavedState state)
        : m_owner(owner), m_snapshot(std::move(snapshot)), m_info(std::move(info)), m_state(std::move(state)),
          m_folder(owner.m_folder), m_mapPath(owner.MapPath()), m_infoPath(owner.InfoPath())
    {
    }
    void Run() override
    {
        m_ok = MakeFolder(m_folder) && WriteRecoveryCopy(m_snapshot, m_info, m_mapPath, m_infoPath, m_error);
        if (!m_ok && m_error.IsEmpty())
            m_error = m_folder;
    }
    void Done() override { m_owner.Written(m_ok, m_error, m_state); }

private:
    CRecovery& m_owner;
    RecoverySnapshot m_snapshot;
    RecoveryInfo m_info;
    SavedState m_state;
    CString m_folder, m_mapPath, m_infoPath, m_error;
    bool m_ok = false;
};

CRecovery::CRecovery(CPlenwickDoc& doc, RecoveryTiming timing)
    : m_doc(doc), m_folder(StateFolder(L"recovery")),
      m_timer(timing.idleMs, timing.longestMs, [this] { CheckNow(); })
{
    // An id that no copy left behind uses: a later process may get a dead one's number.
    for (int n = 1; m_id.IsEmpty(); ++n) {
        const CString id(std::to_wstring(CurrentProcessId()) + L"-" + std::to_wstring(n));
        if (!PathFileExistsW(PathOf(id, L".pwm")) && !PathFileExistsW(PathOf(id, L".info")) &&
            !PathFileExistsW(PathOf(id, L".lock")))
            m_id = id;
    }
    LockOwnCopy();
    m_doc.m_onMarkedClean = [this] { RemoveCopy(); };
}

CRecovery::~CRecovery()
{
    m_doc.m_onMarkedClean = nullptr;
    m_worker.WaitIdle();
    if (!m_keep)
        RemoveCopy();
}

CString CRecovery::PathOf(const CString& id, const wchar_t* suffix) const
{
    return CString(m_folder.Str() + L"/" + id.Str() + suffix);
}

bool CRecovery::LockOwnCopy()
{
    if (!m_lock)
        m_lock = std::make_unique<COwnerLock>(PathOf(m_id, L".lock"));
    return m_lock->IsLocked() || (MakeFolder(m_folder) && m_lock->TryLock());
}

void CRecovery::CheckNow()
{
    if (m_worker.IsBusy()) {
        m_checkAgain = true;
        return;
    }
    if (!m_doc.IsModified()) {
        RemoveCopy();
        return;
    }
    SavedState state = m_doc.CurrentSavedState();
    if (m_hasCopy && state == m_written)
        return;
    if (!LockOwnCopy()) {
        ShowFailure(m_folder);
        return;
    }
    m_worker.Post(std::make_unique<RecoveryWrite>(*this, TakeRecoverySnapshot(m_doc), RecoveryInfoOf(m_doc),
                                                  std::move(state)));
}

void CRecovery::Written(bool ok, const CString& error, const SavedState& state)
{
    if (ok) {
        m_hasCopy = true;
        m_written = state;
        m_failureShown = false;
        // Saved while the copy was written: it is not needed any more.
        if (!m_doc.IsModified())
            RemoveCopy();
    } else {
        ShowFailure(error);
    }
    if (m_checkAgain) {
        m_checkAgain = false;
        CheckNow();
    }
}

void CRecovery::ShowFailure(const CString& error)
{
    // Once until a write succeeds again; the work goes on and the write is tried later.
    if (!m_failureShown) {
        m_failureShown = true;
        if (CFrameWnd* frame = AfxGetMainWnd())
            if (CStatusBar* bar = frame->GetMessageBar())
                bar->SetPaneText(bar->CommandToIndex(ID_SEPARATOR),
                                 TranslateFormat(TR("Plenwick", "復元用のコピーを保存できません: %1"), {error.Str()}).c_str());
    }
    m_timer.RetryLater();
}

void CRecovery::RemoveCopy()
{
    // A copy being written is looked at again when it comes back.
    if (m_worker.IsBusy())
        return;
    RemoveFile(MapPath());
    RemoveFile(InfoPath());
    m_hasCopy = false;
}

void CRecovery::KeepForNextStart()
{
    m_worker.WaitIdle();
    m_keep = true;
    const SavedState state = m_doc.CurrentSavedState();
    if (!m_doc.IsModified() || (m_hasCopy && state == m_written) || !LockOwnCopy())
        return;
    RecoveryWrite write(*this, TakeRecoverySnapshot(m_doc), RecoveryInfoOf(m_doc), state);
    write.Run();
    write.Done();
}

void CRecovery::Adopt(const CString& id, std::unique_ptr<COwnerLock> lock)
{
    m_lock = std::move(lock);
    m_id = id;
    m_hasCopy = true;
    m_written = m_doc.CurrentSavedState();
}
