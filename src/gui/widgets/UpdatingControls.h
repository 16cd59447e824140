#pragma once
// Set while the program itself changes option controls, so their change handlers know the user did
// not: a handler that sees it set does nothing.

extern bool g_updatingControls;

// Sets g_updatingControls for its lifetime, then puts back the value it found (nested refills keep
// the outer one's state).
class UpdatingControlsGuard {
public:
    UpdatingControlsGuard() : m_previous(g_updatingControls) { g_updatingControls = true; }
    ~UpdatingControlsGuard() { g_updatingControls = m_previous; }
    UpdatingControlsGuard(const UpdatingControlsGuard &) = delete;
    UpdatingControlsGuard &operator=(const UpdatingControlsGuard &) = delete;

private:
    bool m_previous;
};
