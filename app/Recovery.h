#pragma once
// Crash recovery: while the map is modified, a copy of it is kept in the state folder,
// taken on the UI thread after each change once the editor is idle and written on a
// worker thread. At start, the copies of editors that did not close normally are offered.
#include <memory>
#include <optional>

#include "document/PlenwickDoc.h"
#include "platform/CString.h"
#include "platform/IdleTimer.h"
#include "platform/StateFiles.h"
#include "platform/Worker.h"

struct RecoveryTiming {
    int idleMs = 2000;       // after the last input
    int longestMs = 30000;   // at the latest during unbroken work
};

class CRecovery {
public:
    explicit CRecovery(CPlenwickDoc& doc, RecoveryTiming timing = {});
    // A normal end removes the copy, unless the session's end asked to keep it.
    ~CRecovery();
    CRecovery(const CRecovery&) = delete;
    CRecovery& operator=(const CRecovery&) = delete;

    // Offers the copies that no running editor owns (RecoveryOffer.cpp). Returns the
    // original file of the copy restored, empty for an untitled one; nothing when none was.
    std::optional<CString> OfferLeftCopies();

    // Takes a snapshot and hands it to the worker if the map changed since the last copy.
    void CheckNow();
    // The session is ending: the copy is written now, on this thread, and outlives the run.
    void KeepForNextStart();
    bool IsWriting() const { return m_worker.IsBusy(); }
    CString MapPath() const { return PathOf(m_id, L".pwm"); }
    CString InfoPath() const { return PathOf(m_id, L".info"); }

private:
    friend class RecoveryWrite;
    CString PathOf(const CString& id, const wchar_t* suffix) const;
    bool LockOwnCopy();
    void Written(bool ok, const CString& error, const SavedState& state);
    void ShowFailure(const CString& error);
    void RemoveCopy();
    void Adopt(const CString& id, std::unique_ptr<COwnerLock> lock);

    CPlenwickDoc& m_doc;
    CString m_folder;
    CString m_id;
    std::unique_ptr<COwnerLock> m_lock;
    bool m_hasCopy = false;
    SavedState m_written;        // the map the copy on disk holds
    bool m_checkAgain = false;   // a change came while the worker was writing
    bool m_failureShown = false;
    bool m_keep = false;
    CIdleTimer m_timer;
    CWorker m_worker;   // last: it finishes its job while the rest is still there
};
