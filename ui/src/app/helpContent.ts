import type { Catalog } from '../bridge';

/**
 * One collapsible section of the help; its body is plain text whose line breaks are kept, or
 * made from the core's catalogue where it names what the catalogue lists.
 */
export interface HelpSection {
  title: string;
  body: string | ((catalog: Catalog) => string);
}

// Counts as the help writes them ("四种"); the catalogue lists at most a handful of anything.
const COUNT_WORDS = ['零', '一', '两', '三', '四', '五', '六', '七', '八', '九', '十'];

/** "甲、乙与丙". */
function listed(labels: readonly string[]): string {
  return labels.length > 1
    ? `${labels.slice(0, -1).join('、')}与${labels[labels.length - 1]}`
    : labels.join('');
}

/**
 * The help on fonts, naming the catalogue's fonts in the selector's order, where the faces the
 * program carries come from (Debian's font packages), and what stands in for the others.
 */
export function fontsHelp({
  fonts,
  standInFaces,
}: Pick<Catalog, 'fonts' | 'standInFaces'>): string {
  const labels = fonts.map((font) => font.label);
  const count = COUNT_WORDS[labels.length] ?? String(labels.length);
  const carried = [...new Set(Object.values(standInFaces).map((face) => face.label))];
  const systemOnly = fonts.filter((font) => !font.shipped).map((font) => font.label);
  return (
    `Kestrova 提供${count}种可选字体：${labels.join('、')}。` +
    `随程序提供的${listed(carried)}取自 Debian 的 fonts-wqy-microhei 与 fonts-arphic-uming 软件包（packages.debian.org）` +
    (systemOnly.length > 0
      ? `；${listed(systemOnly)}在系统已安装时使用，未安装时由随程序提供的字体代替。`
      : '。') +
    `感谢${listed(labels)}的作者免费公开这些字体。`
  );
}

export interface HelpChapter {
  title: string;
  /** Whether the chapter opens with the model settings and storage-paths forms. */
  showLlmConfig?: boolean;
  sections: HelpSection[];
}

export interface HelpContent {
  appName: string;
  version: string;
  chapters: HelpChapter[];
}

/** Where the help's example links point; shown with and without the link markers. */
const EXAMPLE_BLOG = 'https://example.com/blog';

/** The user guide shown in the help and settings dialog. */
export const HELP_CONTENT: HelpContent = {
  appName: 'Kestrova',
  version: '0.1.0',
  chapters: [
    {
      title: '使用说明',
      showLlmConfig: true,
      sections: [
        {
          title: '档案',
          body: [
            '记录与管理您的所有经历。',
            '支持导入 .resumex 档案，也可使用 LLM 导入非标准格式的 .docx / .pdf 简历。',
          ].join('\n'),
        },
        {
          title: '简历',
          body: [
            '使用 Kestrova 提供的模板，轻松将档案内容整理为简洁的 PDF 文件；在 Kestrova Agent 的帮助下，针对具体目标快速寻找匹配面与切入点，快速完成恰当的简历。',
            '在 Kestrova 中，简历页面中发生的修改不会对档案本身产生影响。您可以通过手动导入来互相同步。',
          ].join('\n'),
        },
        {
          title: '自定义板块',
          body: [
            '自定义板块每个条目可由以下四段组成：',
            '1) 左粗体：靠左加粗（常作标题）；',
            '2) 右文本：靠右、非加粗（常作时间）；',
            '3) 左文本：靠左、非加粗（常作说明）；',
            '4) 要点：前置圆点符号，按列表展示。',
          ].join('\n'),
        },
        {
          title: '链接',
          body: [
            'Kestrova 的特殊语法：在正文中用两个星号（**）包裹可点击链接。例如：',
            `我的个人博客是**${EXAMPLE_BLOG}**`,
            `导出 PDF 后显示为可点击的${EXAMPLE_BLOG}（不含星号）。`,
          ].join('\n'),
        },
        {
          title: '字体',
          body: fontsHelp,
        },
        {
          title: '配置 LLM',
          body: 'Kestrova 不内置任何云模型，也不会强制联网。要使用 Agent 相关功能，您可以接入 OpenAI、DeepSeek 等云端 API，或是通过 Ollama 等配置工具使用本地模型。',
        },
        {
          title: '思考次数上限',
          body: 'Kestrova Agent 单轮自主思考与调用工具的次数上限为 8 次。如果这不足以完成您需要 Agent 做到的工作，对它说“继续”以继续。',
        },
      ],
    },
    {
      title: '软件信息',
      sections: [
        {
          title: '关于 Kestrova',
          body: [
            'Kestrova 是一款免费、轻量的档案管理与简历生成软件，基于 Qt 与 React 构建，并提供 Agent 配置。' +
              '除了可选配置的云端大模型外，Kestrova 完全运行于本地桌面。Kestrova 鼓励使用者深度发掘自身经历，在档案中详细记录各种价值所在，并利用技术免除重复的整理程序，快速实现简历表达。',
            '人生不止于一纸简历。Kestrova 相信，在高度分工与垂直化的时代，人们丰富多维的过往依然值得被充分记录，这样的记录也对真正兴趣的发现起到积极作用。',
          ].join('\n\n'),
        },
        {
          title: '关于缓存',
          body: [
            'Agent 底层调用 Log 与简历修改历史版本只保存在内存中，关闭窗口即清空。',
            '在本窗口底部点击“清理缓存”，可同时清空上述两项。',
            '当前简历会自动保存到数据文件夹的 resumes 目录，可在“简历库”中打开、重命名或删除。',
          ].join('\n'),
        },
      ],
    },
  ],
};

/** The maker named in the help's footer. */
export const MAKER_NAME = 'Kestrova 开发者';

/** The project's web page, opened from the help's footer. */
export const PROJECT_PAGE = 'https://kestrova.app';

/** Example base addresses: OpenAI's public service and a model server on this machine. */
export const BASE_URL_PLACEHOLDER = 'https://api.openai.com/v1 或 http://localhost:11434/v1';
