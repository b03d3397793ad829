// The frame every page of the site shares (its head, the site's links, the skip link, the
// style sheet and the small script), and the style sheet and script themselves.
#pragma once

#include <string>

// A whole page: root is the way back to the site's top ("", "../", "../../"), title plain text
// (escaped here), body the page's main HTML.
std::string SitePage(const std::string& root, const std::string& title, const std::string& body);

// OUT/site.css and OUT/site.js.
extern const char* const kSiteCss;
extern const char* const kSiteJs;
