#pragma once
// Operating-system services: the console encoding, the process table (/proc) and powering off.

#include <QByteArray>
#include <QList>
#include <QString>

// The text in the console's encoding, the locale's one (UTF-8 here). A character outside ASCII takes
// more than one byte, so the result is longer than the text whenever the text is not plain ASCII.
QByteArray strToOem(const QString &text);

// The executable of a process as the kernel reports it (/proc/PID/exe; a replaced executable carries
// " (deleted)"), empty when there is no such process or it is not ours to inspect.
QString getProcessExePath(qint64 pid);
// The processes whose parent is `pid`, in no particular order.
QList<qint64> childProcessIds(qint64 pid);

// Powers the machine off; true when the request was accepted. Behind an interface so that tests (and
// anything else that must never power off) can put a stand-in in its place.
class PowerOffService {
public:
    virtual ~PowerOffService() = default;
    virtual bool powerOff() = 0;
};

// The real one: `systemctl poweroff`.
class SystemdPowerOffService : public PowerOffService {
public:
    bool powerOff() override;
};

// The service in use; the real one unless another was installed.
PowerOffService &powerOffService();
// Installs `service` (not owned; nullptr puts the real one back) and returns the one it replaces.
PowerOffService *setPowerOffService(PowerOffService *service);

// Installs a service for the lifetime of the guard, then puts the previous one back.
class ScopedPowerOffService {
public:
    explicit ScopedPowerOffService(PowerOffService *service) : m_previous(setPowerOffService(service)) {}
    ~ScopedPowerOffService() { setPowerOffService(m_previous); }
    ScopedPowerOffService(const ScopedPowerOffService &) = delete;
    ScopedPowerOffService &operator=(const ScopedPowerOffService &) = delete;

private:
    PowerOffService *m_previous;
};

// Asks the installed service to power the computer off.
bool shutdownWindows();
