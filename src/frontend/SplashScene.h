#pragma once

namespace ls {

// Builds the splash scene: the components kept for the whole run (progress, mission choice, the loading
// overlay), the start-up with its progress bar and the privacy consent screen.
void BuildSplashScene();

// The components kept for the whole run, built once by the first scene of a run.
void BuildKeptSystems();

}  // namespace ls
