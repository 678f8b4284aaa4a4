#pragma once

#include <QString>

// Facts about the product that the build sets: its version and the homepage address the About
// dialog links to (SONWICK_HOMEPAGE, a reserved example domain unless a build names another).
QString ProductVersion();
QString ProductHomepage();
// The homepage's host name, which the link shows.
QString ProductHomepageHost();
