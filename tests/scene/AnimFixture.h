#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modifier/Animate.h"
#include "modifier/AnimTree.h"
#include "modifier/ModifierDelay.h"
#include "modifier/ModifierFunction.h"
#include "scene/EngineFixture.h"
#include "scene/TestFrameDriver.h"

// Ticks of test steps, one line each: "<frame> <step> <ms given> <returned>".
struct StepTrace
{
    void Record(const std::string& step, int ms, int result);
    // The lines joined by newlines, each ended by one.
    std::string Text() const;

    int frame = 0;
    std::vector<std::string> lines;
};

// Ends on its first tick and passes all of its time on, as a call does; runs
// its action after recording.
class ProbeStep : public TZ2::Modifier
{
public:
    ProbeStep(const std::string& name, StepTrace* trace, std::function<void()> action = nullptr);
    int Tick(int ms) override;

private:
    StepTrace* m_Trace;
    std::function<void()> m_Action;
};

// Never ends by itself; records every tick.
class RunningStep : public TZ2::Modifier
{
public:
    RunningStep(const std::string& name, StepTrace* trace);
    int Tick(int ms) override;

private:
    StepTrace* m_Trace;
};

// A timed delay that records its ticks.
class TracedDelay : public TZ2::ModifierDelay
{
public:
    TracedDelay(const std::string& name, int ms, StepTrace* trace);
    int Tick(int ms) override;

private:
    StepTrace* m_Trace;
};

// A call step that records its ticks, and its call as "<frame> <step> called".
class TracedCall : public TZ2::ModifierFunction
{
public:
    TracedCall(const std::string& name, StepTrace* trace, std::function<void()> action = nullptr);
    int Tick(int ms) override;

private:
    StepTrace* m_Trace;
};

// The engine fixture with helpers for animation tests. Frame runs a whole
// frame through the driver; Update runs only the tree's update pass and
// returns what it reports. Both count frames in the trace.
class AnimFixture : public EngineFixture
{
protected:
    void Frame(int ms);
    void Frames(int count, int ms);
    int Update(int ms);

    std::shared_ptr<ProbeStep> Probe(const std::string& name, std::function<void()> action = nullptr);
    std::shared_ptr<RunningStep> Running(const std::string& name);
    std::shared_ptr<TracedDelay> Delay(const std::string& name, int ms);
    std::shared_ptr<TracedCall> Call(const std::string& name, std::function<void()> action = nullptr);
    // A new container in the tree's contents.
    std::shared_ptr<TZ2::ModifierGroup> Container(const std::string& name = "test");
    // The names of a list's entries, separated by blanks.
    static std::string Names(const TZ2::Modifier::List& list);

    StepTrace m_Trace;
    TestFrameDriver m_Driver;
};
