#include "tags/TrackTags.h"

bool TrackTags::IsEmpty() const
{
    // Pictures left out are no tag to write.
    TrackTags empty;
    empty.nSkippedPictures = nSkippedPictures;
    empty.nOversizedPictures = nOversizedPictures;
    return *this == empty;
}
