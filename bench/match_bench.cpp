// "岗位匹配"'s cost: reading a long job description (about 2,000 characters of Chinese and
// English, numbered and run-on lists, full- and half-width punctuation) and classifying its
// requirements against the sample resume and a three-page one with their archives. The state
// does it on every change of the description, the resume or the archive, keeping the
// requirements while the description stays the same, so classification alone is the figure of
// a keystroke elsewhere. Target: well under 5 ms. Beside it: one agent step.
#include <string>

#include <benchmark/benchmark.h>

#include "match/job_match.hpp"
#include "match/job_requirements.hpp"
#include "resume/resume_document.hpp"
#include "sample_bench_documents.hpp"
#include "util/json.hpp"
#include "util/text.hpp"
#include "util/time.hpp"

namespace kestrova {
namespace {

constexpr const char* kLongJd = R"(高级数据平台工程师（Senior Data Platform Engineer）
公司简介：我们是一家服务于零售与物流行业的数据智能公司，团队分布在上海、杭州与新加坡，为数百家客户提供实时数据分析、需求预测与供应链优化服务。平台每天处理超过 50 亿条事件数据，正在从批处理全面走向流批一体。

岗位职责：
1. 负责公司数据平台的架构设计、开发与运维，保障 PB 级数据在高并发场景下稳定、准确、可追溯；
2. 搭建并维护实时数据管道（Kafka、Flink），支撑推荐、风控与运营分析等核心业务；
3. 参与数据仓库建模与治理，制定数据标准、元数据管理与数据质量监控方案；
4. 推动计算资源的容器化与弹性调度，将 Spark 作业迁移到 K8s 上运行，降低单位计算成本；
5. 与算法、产品与业务团队紧密协作，把业务需求转化为可落地的数据方案，并编写技术文档；
6. 负责线上问题的定位与复盘，持续优化查询性能与存储成本；
7. 参与代码评审，指导初级工程师成长，沉淀团队最佳实践。
8. 建设数据服务接口与指标平台，统一口径，为管理层看板和客户报表提供一致、及时的数据；
9. 跟进业界数据架构的新进展，评估新技术在成本、稳定性与开发效率上的收益，并推动试点落地。

团队介绍：数据平台组目前 12 人，负责采集、存储、计算、服务四层基础设施，日常使用 Java、Python、SQL，线上集群规模超过 800 个节点。我们重视代码质量与文档，所有变更都经过评审、测试与灰度发布；每两周一次技术分享，鼓励成员在内部与社区分享经验。

任职要求：
1. 本科及以上学历，计算机、软件工程、统计学或相关专业；
2. 5 年以上数据开发或后端开发经验，其中至少 2 年大数据平台相关经验；
3. 精通 Java 或 Scala，熟练使用 Python/SQL，具备扎实的数据结构与算法基础；
4. 熟悉 Hadoop、Hive、Spark、Flink、Kafka 等大数据生态组件的原理与调优；
5. 熟悉 MySQL、PostgreSQL、Redis、ClickHouse 中的至少两种，理解索引、事务与分布式一致性；
6. 熟悉 Linux 操作系统与 Shell 脚本，熟练使用 Git、Docker 进行协作开发与交付；
7. 具备良好的沟通能力、团队合作精神和强烈的责任心，能够在压力下推进复杂项目；
8. 英语读写流利，CET-6 或同等水平（IELTS 6.5 / TOEFL 90），能阅读英文技术文档并与海外同事沟通；
9. 有数据治理、数据安全或隐私合规（如个人信息保护法）相关实践者优先，熟悉 Kubernetes 与 Prometheus 监控体系。

Requirements (for our Singapore team):
- Bachelor's degree or above in Computer Science or a related field;
- 5+ years of experience building data pipelines; strong skills in Python, SQL and Spark;
- Hands-on experience with AWS or GCP, Terraform and CI/CD;
- Must be able to communicate clearly in English; Mandarin is a plus.

加分项：
1. 有零售、电商或物流行业数据平台建设经验者优先；
2. 熟悉 Airflow、dbt、Iceberg、Delta Lake 等数据湖与调度工具者优先；
3. 持有 PMP、CDA 数据分析师或 AWS 认证者优先；
4. 有开源项目贡献或技术博客者加分；
5. 了解机器学习平台（MLflow、Kubeflow）与特征工程者优先；
6. Experience with Go or Rust is a plus.
7. 有跨时区协作经验，能够用英文撰写设计文档与事故复盘报告者优先；
8. 参与过千万级日活产品的数据体系建设，或主导过一次完整的数据仓库重构者优先。

我们提供：有竞争力的薪酬与股票期权，弹性工作制，年度体检与补充医疗保险，每年 15 天带薪年假，技术大会与培训预算，以及一支乐于分享、重视工程质量的团队。工作地点：上海市徐汇区（可混合办公）。欢迎把简历与作品链接发送至招聘邮箱，我们会在五个工作日内回复。)";

void extractRequirements(benchmark::State& state) {
    std::size_t count = 0;
    for (auto _ : state) {
        count = extractJobRequirements(kLongJd).size();
        benchmark::DoNotOptimize(count);
    }
    state.counters["requirements"] = static_cast<double>(count);
    state.counters["jd_chars"] = static_cast<double>(utf16Length(kLongJd));
}

BENCHMARK(extractRequirements)->Unit(benchmark::kMicrosecond);

// Reading and classifying, as when the description changes.
void matchLongJd(benchmark::State& state) {
    const Json archive = bench::sampleArchive(static_cast<int>(state.range(0)));
    const Json resume = buildResumeFromFileX(archive, "classic", Json(), SystemClock());
    const SystemClock clock;
    JobMatch match;
    for (auto _ : state) {
        match = matchJob(kLongJd, resume, archive, clock);
        benchmark::DoNotOptimize(match);
    }
    state.counters["requirements"] = static_cast<double>(match.requirements.size());
    state.counters["resume_covered"] = static_cast<double>(match.resumeCovered);
    state.counters["resume_bytes"] = static_cast<double>(serializeJson(resume, 0).size());
}

BENCHMARK(matchLongJd)->Arg(1)->Arg(3)->ArgName("copies")->Unit(benchmark::kMicrosecond);

// Classifying kept requirements and writing the page's record, as when the resume or the
// archive changes.
void classifyKeptRequirements(benchmark::State& state) {
    const Json archive = bench::sampleArchive(static_cast<int>(state.range(0)));
    const Json resume = buildResumeFromFileX(archive, "classic", Json(), SystemClock());
    const SystemClock clock;
    const std::vector<JobRequirement> requirements = extractJobRequirements(kLongJd);
    for (auto _ : state) {
        Json record = jobMatchToJson(matchRequirements(requirements, resume, archive, clock));
        benchmark::DoNotOptimize(record);
    }
}

BENCHMARK(classifyKeptRequirements)
    ->Arg(1)
    ->Arg(3)
    ->ArgName("copies")
    ->Unit(benchmark::kMicrosecond);

void oneAgentStep(benchmark::State& state) {
    bench::runOneAgentStep(
        state, buildResumeFromFileX(bench::sampleArchive(1), "classic", Json(), SystemClock()));
}

BENCHMARK(oneAgentStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrova
