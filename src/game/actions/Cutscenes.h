#pragma once
// Skipping the running cutscene: its action runs on at once in skip mode up
// to the part that ends the cutscene; the characters and the scene it
// recorded become current; the music of that scene restarts when the
// cutscene changed it. Without a running cutscene only GameCutsceneAction is
// cleared.
class TGameControl;

void SkipCutscene(TGameControl& control);
