/*
 * Turns trigger callbacks into text lines such as "box enter sphere", with the receiving object
 * first, so tests can compare the order of contacts as a list.
 */
#pragma once
// Test component that writes down every trigger contact its object receives.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace dp::test {

class ContactRecorder : public Cloneable<ContactRecorder> {
public:
    explicit ContactRecorder(std::vector<std::string>* log) : log_(log) {}

protected:
    void OnTriggerEnter(SceneObject& other) override { Note("enter", other); }
    void OnTriggerExit(SceneObject& other) override { Note("exit", other); }

private:
    void Note(const char* what, SceneObject& other) {
        log_->push_back(GetObject().Name() + " " + what + " " + other.Name());
    }
    // Not owned: the log must outlive the component, including contacts reported during teardown.
    std::vector<std::string>* log_;
};

}  // namespace dp::test
