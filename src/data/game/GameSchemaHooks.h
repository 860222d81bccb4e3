#pragma once

class TTypeGroup;

// The per-object hooks of the game tables: the create hook gives a new
// object its starting values and children, the second hook gives an object
// read from a project its play-state values, the display-name hook the text
// an editor shows. Each installer sets the hooks its table has.
void InstallScenesHooks(TTypeGroup& group);
void InstallObjectsHooks(TTypeGroup& group);
void InstallConditionsHooks(TTypeGroup& group);
void InstallActionsHooks(TTypeGroup& group);
void InstallActionPartsHooks(TTypeGroup& group);
void InstallActiveActionsHooks(TTypeGroup& group);
void InstallCharactersHooks(TTypeGroup& group);
void InstallInterfacesHooks(TTypeGroup& group);
void InstallButtonsHooks(TTypeGroup& group);
void InstallAnimationsHooks(TTypeGroup& group);
void InstallActiveAnimationsHooks(TTypeGroup& group);
void InstallTextsHooks(TTypeGroup& group);
void InstallActiveTextsHooks(TTypeGroup& group);
