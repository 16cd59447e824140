#pragma once
// The program's web addresses, kept in one place.

#include <QString>

namespace WebAddresses {

inline QString domain() {
    return QStringLiteral("sondrik.example.org");
}
inline QString homePage() {
    return QStringLiteral("https://sondrik.example.org/");
}
inline QString donationPage() {
    return QStringLiteral("https://sondrik.example.org/donate");
}
inline QString facebookPage() {
    return QStringLiteral("https://www.facebook.com/sondrik.example");
}
inline QString twitterPage() {
    return QStringLiteral("https://twitter.com/sondrik_example");
}
inline QString downloadDomain() {
    return domain();
}

} // namespace WebAddresses
