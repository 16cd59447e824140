#pragma once
// The program's web addresses, kept in one place. The pages a user can open (home page, donation,
// social pages) exist only when the build names them (the CMake cache variables SONDRIK_HOME_PAGE_URL,
// SONDRIK_DONATION_URL, SONDRIK_FACEBOOK_URL, SONDRIK_TWITTER_URL); an empty one hides its links.

#include <QString>

struct WebLinks {
    QString homePage;
    QString donationPage;
    QString facebookPage;
    QString twitterPage;
};

// The addresses this build was configured with.
WebLinks configuredWebLinks();
// The addresses the program offers: the configured ones (tests put their own in).
extern WebLinks g_webLinks;

namespace WebAddresses {

inline QString domain() {
    return QStringLiteral("sondrik.example.org");
}
inline QString homePage() {
    return g_webLinks.homePage;
}
inline QString donationPage() {
    return g_webLinks.donationPage;
}
inline QString facebookPage() {
    return g_webLinks.facebookPage;
}
inline QString twitterPage() {
    return g_webLinks.twitterPage;
}
inline QString downloadDomain() {
    return domain();
}

} // namespace WebAddresses
