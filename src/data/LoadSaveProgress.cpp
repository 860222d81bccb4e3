/*
 * Forwards the event's stored text and table id to PostProjectProgress.
 */
#include "data/LoadSaveProgress.h"

#include "data/ProjectProgress.h"

void LoadSaveProgressEvent::Post(void* target) const {
    PostProjectProgress(target, fText, fTableId, fHasTableId);
}
