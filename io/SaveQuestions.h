#pragma once
// The questions asked before a map is lost or partly overwritten.
#include "platform/CString.h"

enum class SaveChoice { Save, DontSave, Cancel };
// "Save changes to <name>?" with Save (the default), Don't Save and Cancel (Escape).
SaveChoice AskSaveChanges(const CString& name);

enum class OverwriteChoice { Overwrite, SaveAs, Cancel };
// A TMX file whose parts the map lacks is about to be written over; Save As is the default.
OverwriteChoice AskOverwritePartialTmx(const CString& name, const CString& parts);
