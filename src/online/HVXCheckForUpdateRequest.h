#pragma once

#include "foundation/HVXSharedVocabulary.h"
#include "online/HVXRequestBase.h"

// The latest-version query: GET base address + "/api/v2/products/varnel-filter/versions/latest"
// with "product_version" = the program version. Used by the update check and repeated by the
// installer download, which read the response that perform returns. A lost connection seen by it
// changes the connection state but raises no issue.
class HVXCheckForUpdateRequest : public HVXRequestBase
{
public:
    explicit HVXCheckForUpdateRequest (HVXProcessorInterface* processor);

    static constexpr const char* productSlug = BuildInfo::productSlug;
};
