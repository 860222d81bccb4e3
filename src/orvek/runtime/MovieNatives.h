#pragma once
// Movies in the compiled language beside their settings (GraphicsNatives):
// Movie.Open with the game's subtitle, language and sound settings, drawing,
// pausing, the time and the length, and the movies a scene object plays
// (Object.StartMovie and Object.Movie).
namespace orvekrt {

// Adds the members to the classes Movie and Object (registration with a
// data set).
void RegisterMovieMembers();

}  // namespace orvekrt
