// The agent loop's own cost per step: routing and the system message, the history, the
// request body as JSON text, the tool calls and their results, against a model in the same
// process that answers at once. The resume is realistic (the sample archive with a 40 KB
// avatar), the JD a typical Chinese posting; every request starts a fresh history, as a
// full generation does. "per_step" is the figure to watch (target: under 1 ms).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "agent/agent.hpp"
#include "agent/resume_tools.hpp"
#include "app/app_state.hpp"
#include "app/app_state_agent.hpp"
#include "archive/sample_archive.hpp"
#include "resume/resume_document.hpp"
#include "util/json.hpp"
#include "util/time.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kAvatarBytes = 40 * 1024;

const char* kJd = R"(岗位职责：
1. 负责公司核心交易系统的后端设计、开发与维护，保障高并发场景下的稳定性；
2. 参与微服务架构演进，推动 Kubernetes 与 Service Mesh 落地；
3. 优化 MySQL 与 Redis 的使用方式，定位并解决线上性能瓶颈；
4. 编写技术文档，参与代码评审，指导初级工程师成长。
任职要求：
1. 本科及以上学历，计算机相关专业，3 年以上 Java 或 Go 后端开发经验；
2. 熟悉 Spring Boot、gRPC、Kafka 等常用框架与中间件；
3. 具备良好的系统设计能力，熟悉分布式事务、缓存一致性与限流降级；
4. 有电商或支付行业经验者优先；
5. 良好的沟通能力与团队合作精神，能承受一定工作压力。)";

ResumeDocument realisticResume(const Json& archive) {
    ResumeDocument resume = buildResumeFromFileX(archive, "classic", Json(), SystemClock());
    resume["avatarDataUrl"] = "data:image/jpeg;base64," + std::string(kAvatarBytes - 23, 'A');
    return resume;
}

// A model that answers every call at once from a script, round and round. It writes the
// request body as the HTTP client would, so the cost of the growing history is counted.
class InstantModel final : public ChatService {
public:
    explicit InstantModel(std::vector<Json> script) : m_script(std::move(script)) {}

    ChatReply chat(const std::vector<ChatMessage>& messages, const Json& tools) override {
        const std::string body = serializeJson(chatRequestBody("bench", messages, tools), 0);
        m_bytesSent += body.size();
        return ChatReply::success(ChatChoice{m_script[m_next++ % m_script.size()]});
    }

    std::size_t takeBytesSent() { return std::exchange(m_bytesSent, 0); }

private:
    std::vector<Json> m_script;
    std::size_t m_next = 0;
    std::size_t m_bytesSent = 0;
};

Json call(const std::string& name, const Json& args) {
    static int counter = 0;
    return Json{{"id", "call_" + std::to_string(counter++)},
                {"type", "function"},
                {"function", {{"name", name}, {"arguments", serializeJson(args, 0)}}}};
}

Json answerWithCalls(Json calls) {
    return Json{{"index", 0},
                {"message", {{"role", "assistant"}, {"content", nullptr}, {"tool_calls", calls}}}};
}

Json finalAnswer() {
    return Json{{"index", 0},
                {"message", {{"role", "assistant"}, {"content", "已按职位要求调整简历。"}}}};
}

// The application's pieces over a fresh state, and a request to run again and again.
struct Setup {
    explicit Setup(std::vector<Json> script) {
        const Json archive = parseJson(SAMPLE_ARCHIVE_TEXT).value();
        state.setFileX(archive);
        state.setJd(kJd);
        state.setTargetCompany("星辰科技");
        state.setTargetRole("高级后端工程师");
        state.setResume(realisticResume(archive));
        model = std::make_shared<InstantModel>(std::move(script));
        agent = std::make_unique<ResumeAgent>(createResumeTools(resumeToolHostFor(state), clock),
                                              model, clock);
    }

    SystemClock clock;
    AppState state{clock};
    std::shared_ptr<InstantModel> model;
    std::unique_ptr<ResumeAgent> agent;
};

void runRequests(benchmark::State& bench, Setup& setup, const AgentEventSink& sink, int steps) {
    std::size_t bytes = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        setup.agent->clearHistory();  // a fresh conversation, as each full generation
        setup.state.clearVersionCache();
        setup.state.clearAgentLog();
        bench.ResumeTiming();
        Result<std::string> answer = setup.agent->runGenerate(agentContextFor(setup.state), sink);
        benchmark::DoNotOptimize(answer);
        bytes += setup.model->takeBytesSent();
    }
    bench.counters["per_step"] = benchmark::Counter(
        steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    bench.counters["sent_bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

// A full generation as a model would drive it: seven steps of tools, then the answer.
std::vector<Json> generationScript() {
    const Json items = parseJson(R"([{"company": "示例公司", "title": "高级工程师",
        "start": "2022.07", "end": "至今", "highlights": ["鉴于峰值流量翻倍，重构订单服务，P99 延迟由 320 ms 降至 90 ms",
        "基于 Kafka 搭建对账链路，日处理 1200 万条消息"]}])")
                           .value();
    return {
        answerWithCalls(Json::array({call("parse_jd", Json::object())})),
        answerWithCalls(Json::array({call("read_filex", Json::object())})),
        answerWithCalls(Json::array({call("get_match_report", Json::object())})),
        answerWithCalls(Json::array({call("get_resume", Json::object())})),
        answerWithCalls(Json::array({call(
            "apply_resume_patch",
            {{"patch",
              {{"op", "set_section_items"}, {"sectionId", "exp-sample"}, {"items", items}}}})})),
        answerWithCalls(Json::array(
            {call("toggle_section", {{"sectionId", "interest-sample"}, {"visible", false}}),
             call("list_sections", Json::object())})),
        answerWithCalls(Json::array({call("get_section", {{"sectionId", "exp-sample"}})})),
        finalAnswer(),
    };
}

void BM_FullGeneration(benchmark::State& bench) {
    Setup setup(generationScript());
    std::vector<AgentEvent> events;
    runRequests(
        bench, setup, [&](const AgentEvent& event) { events.push_back(event); }, 8);
}
BENCHMARK(BM_FullGeneration)->Unit(benchmark::kMillisecond);

// The same with the events going to the shared state's agent log, as in the application.
void BM_FullGenerationIntoAgentLog(benchmark::State& bench) {
    Setup setup(generationScript());
    runRequests(bench, setup, agentLogSink(setup.state), 8);
}
BENCHMARK(BM_FullGenerationIntoAgentLog)->Unit(benchmark::kMillisecond);

// One tool at every step up to the step limit: where the time goes, tool by tool. The
// history grows by each result, so later steps send more.
void BM_EightStepsOf(benchmark::State& bench, const std::string& tool, const Json& args) {
    Setup setup(std::vector<Json>{answerWithCalls(Json::array({call(tool, args)}))});
    runRequests(bench, setup, {}, MAX_AGENT_STEPS);
}
BENCHMARK_CAPTURE(BM_EightStepsOf, get_resume, std::string("get_resume"), Json::object())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EightStepsOf, get_match_report, std::string("get_match_report"),
                  Json::object())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EightStepsOf, list_sections, std::string("list_sections"), Json::object())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EightStepsOf, toggle_section, std::string("toggle_section"),
                  Json{{"sectionId", "interest-sample"}, {"visible", false}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
