/*
 * Passes a progress event's text and table id to PostProjectProgress.
 */
#include "data/files/LoadSaveProgress.h"

#include "data/files/ProjectProgress.h"

void LoadSaveProgressEvent::Post(TProgressTarget* target) const {
    PostProjectProgress(target, fText, fTableId, fHasTableId);
}
