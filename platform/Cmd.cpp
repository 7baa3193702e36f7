/*
 * Serves a command from the first table row with its id that has a suitable handler; rows lacking
 * one are passed over.
 */
#include "platform/Cmd.h"

bool CCmdTarget::DispatchCommand(std::span<const CommandEntry> table, UINT id, CCmdUI* ui)
{
    for (const CommandEntry& entry : table) {
        if (entry.id != id)
            continue;
        if (ui) {
            if (entry.update) {
                entry.update(*this, *ui);
                return true;
            }
            // Without an update handler, a runnable command counts as enabled.
            if (entry.run) {
                ui->Enable(TRUE);
                return true;
            }
        } else if (entry.run) {
            entry.run(*this, id);
            return true;
        }
    }
    return false;
}
