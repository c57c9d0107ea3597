#pragma once
// A backend for tests: records every call and answers from a script, so a test can check what the
// game asked its host and steer what the host says.
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "eng/JniHelper.h"

namespace eng::jni {

/// Records calls and answers them: first from the queue of scripted answers for the method, then
/// from its standing answer, else with the result type's zero value.
class RecordingJniBackend : public Backend {
public:
    std::optional<Result> callStaticMethod(const StaticCall& call) override;

    /// Answers the next call of `method` (any class) with `result`; queued answers go first.
    void queueAnswer(const std::string& method, Result result);
    /// Answers every call of `method` with `result` once the queue is empty.
    void setAnswer(const std::string& method, Result result);
    /// Makes `method` behave as missing on the host: the call fails.
    void setMissing(const std::string& method, bool isMissing = true);

    /// Every call so far, in order.
    const std::vector<StaticCall>& getCalls() const { return calls; }
    /// The calls of `method`, in order.
    std::vector<StaticCall> callsTo(const std::string& method) const;
    /// How many times `method` was called.
    std::size_t countOf(const std::string& method) const;
    /// The method names called, in order.
    std::vector<std::string> methodNames() const;
    /// Forgets the recorded calls (the script stays).
    void clearCalls() { calls.clear(); }

private:
    std::vector<StaticCall> calls;
    std::map<std::string, std::deque<Result>> queued;
    std::map<std::string, Result> standing;
    std::set<std::string> missing;
};

}  // namespace eng::jni
