/*
 * Turns the build's web-address macros into WebLinks, with an empty string for any address the
 * build leaves undefined, and fills the global g_webLinks from them when the program starts.
 */
#include "config/WebAddresses.h"

#ifndef SONDRIK_HOME_PAGE_URL
#define SONDRIK_HOME_PAGE_URL ""
#endif
#ifndef SONDRIK_DONATION_URL
#define SONDRIK_DONATION_URL ""
#endif
#ifndef SONDRIK_FACEBOOK_URL
#define SONDRIK_FACEBOOK_URL ""
#endif
#ifndef SONDRIK_TWITTER_URL
#define SONDRIK_TWITTER_URL ""
#endif

WebLinks configuredWebLinks() {
    // Trimming makes an address of only blanks empty, so it hides its links like an unset one.
    return {
        QString::fromUtf8(SONDRIK_HOME_PAGE_URL).trimmed(), QString::fromUtf8(SONDRIK_DONATION_URL).trimmed(),
        QString::fromUtf8(SONDRIK_FACEBOOK_URL).trimmed(), QString::fromUtf8(SONDRIK_TWITTER_URL).trimmed()};
}

WebLinks g_webLinks = configuredWebLinks();
