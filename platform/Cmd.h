#pragma once
// Command targets, per-class command tables and command-UI state.
#include <initializer_list>
#include <span>
#include <type_traits>

#include "platform/Types.h"

// State of one user-interface element (menu item, toolbar button, key) for a command.
// The base records what the handlers asked for; bound elements also show it.
class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL on = TRUE) { m_enabled = on != 0; }
    virtual void SetCheck(int check = 1) { m_checked = check != 0; m_checkable = true; }
    virtual void SetRadio(BOOL on = TRUE) { m_checked = on != 0; m_checkable = true; m_radio = true; }

    UINT m_nID;
    bool m_enabled = true;
    bool m_checked = false;
    bool m_checkable = false;
    bool m_radio = false;
};

class CCmdTarget;

// One row of a command table: the command handler and, optionally, its command-UI handler.
struct CommandEntry {
    UINT id;
    void (*run)(CCmdTarget&, UINT id);
    void (*update)(CCmdTarget&, CCmdUI&);
};

namespace detail {
template <class M> struct MemberClass;
template <class C, class R, class... A> struct MemberClass<R (C::*)(A...)> { using type = C; };
}  // namespace detail

// Builds a table row from member functions: void Handler() or void Handler(UINT id),
// and void Update(CCmdUI*).
template <auto Handler, auto Update = nullptr>
constexpr CommandEntry OnCommand(UINT id)
{
    using T = typename detail::MemberClass<decltype(Handler)>::type;
    CommandEntry entry{id, nullptr, nullptr};
    entry.run = [](CCmdTarget& target, UINT cmd) {
        T& self = static_cast<T&>(target);
        if constexpr (std::is_invocable_v<decltype(Handler), T&, UINT>)
            (self.*Handler)(cmd);
        else
            (self.*Handler)();
    };
    if constexpr (!std::is_same_v<decltype(Update), std::nullptr_t>) {
        entry.update = [](CCmdTarget& target, CCmdUI& ui) { (static_cast<T&>(target).*Update)(&ui); };
    }
    return entry;
}

// A command-UI handler without a command handler (commands that others run).
template <auto Update>
constexpr CommandEntry OnUpdateCommand(UINT id)
{
    using T = typename detail::MemberClass<decltype(Update)>::type;
    return CommandEntry{id, nullptr,
                        [](CCmdTarget& target, CCmdUI& ui) { (static_cast<T&>(target).*Update)(&ui); }};
}

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // Offers a command along this target's route. With ui null the command runs;
    // otherwise its command-UI state is asked for. Returns true when someone took it.
    virtual bool OnCmdMsg(UINT id, CCmdUI* ui) { return OnOwnCommand(id, ui); }

protected:
    // This object's own table, chained to its base classes' tables.
    virtual bool OnOwnCommand(UINT, CCmdUI*) { return false; }

    // Looks the command up in one table.
    bool DispatchCommand(std::span<const CommandEntry> table, UINT id, CCmdUI* ui);
};
