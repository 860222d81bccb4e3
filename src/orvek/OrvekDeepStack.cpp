/*
 * Runs a callable on a new thread while the caller waits in pthread_join, so the job can live in
 * the caller's frame. A thread-local flag marks such threads, and nested calls run in place. An
 * exception travels back as an exception_ptr.
 */
#include "orvek/OrvekDeepStack.h"

#include <pthread.h>

#include <exception>

#include "base/Log.h"

namespace {

thread_local bool onDeepStack = false;

struct DeepStackJob {
    const std::function<void()>* work;
    std::exception_ptr failure;
};

void* RunJob(void* argument) {
    auto* job = static_cast<DeepStackJob*>(argument);
    onDeepStack = true;
    try {
        (*job->work)();
    } catch (...) {
        // An exception escaping a thread's start function would terminate the process, so it is
        // kept for the caller.
        job->failure = std::current_exception();
    }
    return nullptr;
}

}  // namespace

bool OnOrvekDeepStack() { return onDeepStack; }

void RunOnOrvekDeepStack(const std::function<void()>& work) {
    if (onDeepStack) {
        work();
        return;
    }
    DeepStackJob job{&work, nullptr};
    pthread_attr_t attributes;
    pthread_t thread;
    bool started = false;
    if (pthread_attr_init(&attributes) == 0) {
        started = pthread_attr_setstacksize(&attributes, kOrvekDeepStackBytes) == 0 &&
                  pthread_create(&thread, &attributes, RunJob, &job) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (!started) {
        // Still bounded by the depth limits; only a sanitizer build or a
        // small thread stack may then fall short.
        if (LogLevel > 0)
            LogMessage(1, L"Orvek: no thread with a large stack could be started; checking on the caller's stack");
        work();
        return;
    }
    // Only after the join may failure be read and job leave scope.
    pthread_join(thread, nullptr);
    if (job.failure) std::rethrow_exception(job.failure);
}
