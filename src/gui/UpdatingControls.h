#pragma once
// Set while the program itself changes option controls, so their change handlers know the user did
// not: a handler that sees it set does nothing.

extern bool UpdatingControls;

// Sets UpdatingControls for its lifetime, then puts back the value it found (nested refills keep
// the outer one's state).
class UpdatingControlsGuard {
public:
    UpdatingControlsGuard() : m_previous(UpdatingControls) { UpdatingControls = true; }
    ~UpdatingControlsGuard() { UpdatingControls = m_previous; }
    UpdatingControlsGuard(const UpdatingControlsGuard &) = delete;
    UpdatingControlsGuard &operator=(const UpdatingControlsGuard &) = delete;

private:
    bool m_previous;
};
