// GameManager: the park's state and driver. Until the park is built no game manager exists:
// getInstance() answers null, which every caller checks (the application's background and
// foreground handlers call the time-away hooks only when it exists).
#pragma once

class GameManager {
public:
    static GameManager* getInstance() { return nullptr; }
    void setBackgroundTimeInit() {}
    void setBackgroundTime() {}
};
