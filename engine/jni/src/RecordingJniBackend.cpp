/*
 * Logs each call and answers it from a script keyed by method name alone, so equal names in
 * different classes share answers. A missing mark wins over queued answers, those over the
 * standing answer, and that over zero. With 3 and 5 queued and 7 standing, four calls give 3, 5,
 * 7, 7.
 */
#include "eng/RecordingJniBackend.h"

namespace eng::jni {

std::optional<Result> RecordingJniBackend::callStaticMethod(const StaticCall& call) {
    // Recorded before the missing check, so failed calls show up in the log and the counts too.
    calls.push_back(call);
    if (missing.count(call.methodName)) return std::nullopt;
    // A drained queue keeps its map entry, hence the test for empty before front().
    if (auto found = queued.find(call.methodName); found != queued.end() && !found->second.empty()) {
        Result answer = std::move(found->second.front());
        found->second.pop_front();
        return answer;
    }
    if (auto found = standing.find(call.methodName); found != standing.end()) return found->second;
    // The zero must have the expected kind, or JniHelper::call would report it as an error.
    switch (call.resultKind) {
        case ValueKind::VOID: return Result{};
        case ValueKind::INT: return Result{0};
        case ValueKind::BOOL: return Result{false};
        case ValueKind::FLOAT: return Result{0.0f};
        case ValueKind::DOUBLE: return Result{0.0};
        case ValueKind::STRING: return Result{std::string()};
    }
    return Result{};
}

void RecordingJniBackend::queueAnswer(const std::string& method, Result result) {
    queued[method].push_back(std::move(result));
}

void RecordingJniBackend::setAnswer(const std::string& method, Result result) { standing[method] = std::move(result); }

void RecordingJniBackend::setMissing(const std::string& method, bool isMissing) {
    if (isMissing) missing.insert(method);
    else missing.erase(method);
}

std::vector<StaticCall> RecordingJniBackend::callsTo(const std::string& method) const {
    std::vector<StaticCall> matching;
    for (const StaticCall& call : calls)
        if (call.methodName == method) matching.push_back(call);
    return matching;
}

std::size_t RecordingJniBackend::countOf(const std::string& method) const { return callsTo(method).size(); }

std::vector<std::string> RecordingJniBackend::methodNames() const {
    std::vector<std::string> names;
    for (const StaticCall& call : calls) names.push_back(call.methodName);
    return names;
}

}  // namespace eng::jni
