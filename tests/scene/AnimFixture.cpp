/*
 * Gives animation tests steps that write their ticks into one shared trace, and helpers that build
 * such steps and advance frames. The fixture raises the trace's frame number, the tree then ticks
 * the steps, and each adds a line through its plain pointer to the trace, which must therefore
 * outlive the last tick. A tick returns the time left over once a step has ended, or a negative
 * number while it still runs.
 */
#include "scene/AnimFixture.h"

using namespace TZ2;

void StepTrace::Record(const std::string& step, int ms, int result)
{
    lines.push_back(std::to_string(frame) + " " + step + " " + std::to_string(ms) + " " + std::to_string(result));
}

std::string StepTrace::Text() const
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

ProbeStep::ProbeStep(const std::string& name, StepTrace* trace, std::function<void()> action)
    : m_Trace(trace), m_Action(std::move(action))
{
    SetName(name);
}

int ProbeStep::Tick(int ms)
{
    // Recorded before the action runs, so lines the action adds to the trace come after this one.
    m_Trace->Record(GetName(), ms, ms);
    EndModifier();
    if (m_Action)
        m_Action();
    return ms;
}

RunningStep::RunningStep(const std::string& name, StepTrace* trace) : m_Trace(trace) { SetName(name); }

int RunningStep::Tick(int ms)
{
    m_Trace->Record(GetName(), ms, -1);
    return -1;
}

TracedDelay::TracedDelay(const std::string& name, int ms, StepTrace* trace) : ModifierDelay(ms), m_Trace(trace)
{
    SetName(name);
}

int TracedDelay::Tick(int ms)
{
    const int result = ModifierDelay::Tick(ms);
    m_Trace->Record(GetName(), ms, result);
    return result;
}

TracedCall::TracedCall(const std::string& name, StepTrace* trace, std::function<void()> action)
    : ModifierFunction([name, trace, action] {
          // Uses the captured parameter, since the base is built before m_Trace is set. Tick
          // writes its own line only after the base returns, so "called" comes first.
          trace->lines.push_back(std::to_string(trace->frame) + " " + name + " called");
          if (action)
              action();
      }),
      m_Trace(trace)
{
    SetName(name);
}

int TracedCall::Tick(int ms)
{
    const int result = ModifierFunction::Tick(ms);
    m_Trace->Record(GetName(), ms, result);
    return result;
}

void AnimFixture::Frame(int ms)
{
    // Raised before the driver runs, so the first frame is 1 and lines added between frames carry
    // the number of the frame just run.
    ++m_Trace.frame;
    m_Driver.Frame(ms);
}

void AnimFixture::Frames(int count, int ms)
{
    for (int i = 0; i < count; ++i)
        Frame(ms);
}

int AnimFixture::Update(int ms)
{
    ++m_Trace.frame;
    return m_AnimTree->TickUpdate(ms);
}

std::shared_ptr<ProbeStep> AnimFixture::Probe(const std::string& name, std::function<void()> action)
{
    return std::make_shared<ProbeStep>(name, &m_Trace, std::move(action));
}

std::shared_ptr<RunningStep> AnimFixture::Running(const std::string& name)
{
    return std::make_shared<RunningStep>(name, &m_Trace);
}

std::shared_ptr<TracedDelay> AnimFixture::Delay(const std::string& name, int ms)
{
    return std::make_shared<TracedDelay>(name, ms, &m_Trace);
}

std::shared_ptr<TracedCall> AnimFixture::Call(const std::string& name, std::function<void()> action)
{
    return std::make_shared<TracedCall>(name, &m_Trace, std::move(action));
}

std::shared_ptr<ModifierGroup> AnimFixture::Container(const std::string& name)
{
    return m_AnimTree->AddContainer(name);
}

std::string AnimFixture::Names(const Modifier::List& list)
{
    std::string names;
    for (const Modifier::Ptr& entry : list)
        names += (names.empty() ? "" : " ") + entry->GetName();
    return names;
}
