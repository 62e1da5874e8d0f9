// The site's files for a tool built without them (node and npm, which
// fetch the DOSBox runtime, were missing when it was built).
#include "host/site/site_kit.h"

bool LoadSiteKit(std::vector<SiteKitFile>& files, std::string& error) {
    files.clear();
    error = "this nfo_compile was built without the web runtime (node and npm were missing); "
            "install them (apt-get install -y nodejs npm) and build it again";
    return false;
}
