#pragma once
#include <string>
#include <vector>

class Component;

// What one battle object has found missing (a template, a clip, a source, the camera): each thing is told
// once, as a warning naming the object, and never again for that object, so a gap in a scene never fills
// the log frame after frame.
class ReportOnce {
public:
    // Logs the first time for this `what`; true when it logged.
    bool Missing(const Component *who, const std::string &what);
    bool Told(const std::string &what) const;

private:
    std::vector<std::string> told;
};
