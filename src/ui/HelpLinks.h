#pragma once
// The website help pages: which page of the product website belongs to
// what the user is looking at, and the addresses of the Help menu.

#include <QString>
#include <QUrl>

#include "ui/Page.h"

namespace HelpLinks {

// The path after the website's base address for the page on view; on the
// relative page by its tab, on the preferences page by its tab, on the
// MRCA analysis page by its view. Empty for the home page.
QString HelpPath(Page page, int tab, int view);

// The three addresses and the donation page, read from the application's
// settings (keys "Web/Website", "Web/UserGroup", "Web/Videos",
// "Web/Donate") with defaults of their own. The base address ends in "/".
QString WebsiteAddress();
QString UserGroupAddress();
QString VideoAddress();
QString DonateAddress();

// The base address followed by the path.
QUrl HelpAddress(Page page, int tab, int view);
QUrl DownloadAddress();

// Only http and https addresses are handed to the browser.
bool IsOpenable(const QUrl& url);

}  // namespace HelpLinks
