// The offer at start: the copies that editors which did not close normally left behind.
#include <algorithm>
#include <string>
#include <vector>

#include "app/Recovery.h"
#include "io/MapFile.h"
#include "io/RecoveryCopy.h"
#include "platform/Dialog.h"
#include "platform/Frame.h"
#include "platform/Shell.h"
#include "platform/Translate.h"

namespace {
struct LeftCopy {
    CString id;
    std::unique_ptr<COwnerLock> lock;   // held while the copy is offered
    RecoveryInfo info;
};

// "town.pwm (/home/me/maps) 2026-12-25 21:00:05", or the untitled name and the time.
std::wstring describe(const RecoveryInfo& info)
{
    if (info.original.IsEmpty())
        return Translate(TR("Plenwick", "無題")) + L"  " + info.time.Str();
    return FileNameOf(info.original).Str() + L" (" + FolderOf(info.original).Str() + L")  " + info.time.Str();
}

enum class Answer { Restore, Discard, Later };

Answer ask(const std::vector<LeftCopy>& copies)
{
    std::wstring text = Translate(TR("Plenwick", "前回保存されなかった変更があります。復元しますか?")) + L"\n";
    for (const LeftCopy& copy : copies)
        text += L"\n" + describe(copy.info);
    switch (AskQuestion(AfxGetMainWnd(), text.c_str(), AfxGetAppName().c_str(),
                        {TR("Plenwick", "復元(&R)"), TR("Plenwick", "破棄(&D)"), TR("Plenwick", "後で(&L)")}, 0, 2)) {
    case 0: return Answer::Restore;
    case 1: return Answer::Discard;
    default: return Answer::Later;
    }
}

bool isWholeMapFile(const CString& path)
{
    std::string bytes;
    CString readError;
    MapFileData data;
    std::wstring parseError;
    return ReadWholeFile(path, bytes, readError) && ParseMapFile(bytes, data, parseError);
}
}  // namespace

std::optional<CString> CRecovery::OfferLeftCopies()
{
    std::vector<LeftCopy> copies;
    for (const CString& name : FilesEndingIn(m_folder, L".pwm")) {
        const CString id(name.Str().substr(0, name.Str().size() - 4));
        auto lock = std::make_unique<COwnerLock>(PathOf(id, L".lock"));
        if (id == m_id || !lock->TryLock())
            continue;   // ours, or a running editor's
        std::string info;
        CString error;
        ReadWholeFile(PathOf(id, L".info"), info, error);   // a copy without one is still offered
        copies.push_back({id, std::move(lock), ParseRecoveryInfo(info)});
    }
    if (copies.empty())
        return std::nullopt;
    std::stable_sort(copies.begin(), copies.end(),
                     [](const LeftCopy& a, const LeftCopy& b) { return b.info.time.Str() < a.info.time.Str(); });
    const Answer answer = ask(copies);
    if (answer == Answer::Discard)
        for (const LeftCopy& copy : copies) {
            RemoveFile(PathOf(copy.id, L".pwm"));
            RemoveFile(PathOf(copy.id, L".info"));
        }
    // Later, and the copies other than the newest on Restore, stay for the next start.
    if (answer != Answer::Restore)
        return std::nullopt;
    LeftCopy& newest = copies.front();
    const CString mapPath = PathOf(newest.id, L".pwm");
    if (!isWholeMapFile(mapPath)) {
        // Never loaded half: kept aside under a name that is not offered again.
        RenameFile(mapPath, CString(mapPath.Str() + L".damaged"));
        RenameFile(PathOf(newest.id, L".info"), CString(PathOf(newest.id, L".info").Str() + L".damaged"));
        MessageBoxW(AfxGetMainWnd(),
                    TranslateFormat(TR("Plenwick", "復元用のコピーが壊れているため開けません。%1 に残しました。"),
                                    {mapPath.Str() + L".damaged"}).c_str(),
                    AfxGetAppName().c_str());
        return std::nullopt;
    }
    if (!m_doc.OpenCopyOf(mapPath, newest.info.original))
        return std::nullopt;
    if (!newest.info.partialTmxParts.IsEmpty()) {
        m_doc.m_partialTmxPath = newest.info.original;
        m_doc.m_partialTmxParts = newest.info.partialTmxParts;
    }
    // The copy is this editor's now: it goes once the map is saved or discarded.
    Adopt(newest.id, std::move(newest.lock));
    return newest.info.original;
}
