import { useCallback, useEffect, useId, useState } from 'react';

import type { ApiKeyStorage, LlmInput, StoragePaths } from '../bridge';
import { messageOf, settingsApi } from '../bridge';
import { useAppState } from '../state/AppState';
import { BASE_URL_PLACEHOLDER } from './helpContent';
import { SyncedInput } from '../kit/SyncedField';

/** What the storage-path card says when the request itself fails; the core words its own outcomes. */
const STORAGE_PATHS_FAILED = '保存存储路径失败。';

/** What the panel says, at every opening, about a key the credential store did not take. */
const KEY_STORAGE_NOTICES: Record<ApiKeyStorage, string> = {
  stored: '',
  thisRunOnly:
    'API Key 未能存入系统凭据存储，只在本次运行中有效：关闭 Kestrova 后需要重新填写。请启动系统的密钥服务后再次保存。',
  lost: '上次保存的 API Key 未能存入系统凭据存储，已随上次运行结束而丢失。请重新填写并保存。',
};

/** Asks the core, now and after every save, where the saved key lives. */
function useApiKeyStorage() {
  const [storage, setStorage] = useState<ApiKeyStorage>('stored');
  const refresh = useCallback(() => {
    settingsApi.apiKeyStorage().then(setStorage, () => undefined);
  }, []);
  useEffect(refresh, [refresh]);
  return { storage, refresh };
}

/**
 * The address a chat call with `baseUrl` posts to, as the core builds it; null for an empty
 * text and until the core has answered for this very text. A late answer for an earlier text
 * is dropped, so the line never shows an address the field no longer says.
 */
function useRequestUrl(baseUrl: string): string | null {
  const [answer, setAnswer] = useState<{ baseUrl: string; url: string } | null>(null);
  useEffect(() => {
    if (baseUrl.trim() === '') return;
    let latest = true;
    settingsApi.requestUrl(baseUrl).then(
      (url) => {
        if (latest) setAnswer({ baseUrl, url });
      },
      () => undefined,
    );
    return () => {
      latest = false;
    };
  }, [baseUrl]);
  return answer?.baseUrl === baseUrl ? answer.url : null;
}

/** The key field's hint for a key in use that the page never sees. */
function keyPlaceholder(hasApiKey: boolean, storage: ApiKeyStorage): string | undefined {
  if (!hasApiKey) return undefined;
  return storage === 'thisRunOnly' ? '已设置（仅本次运行有效）' : '已设置（不显示）';
}

/**
 * The model settings. Each keystroke replaces the settings in use at once; "保存配置" stores
 * them. The stored key never reaches the page: an untouched key field stays empty, and only a
 * key typed here (an emptied field included) is sent.
 */
export function LlmSettingsCard() {
  const { llm } = useAppState();
  // Null until the key field is typed in: the stored key is then kept as it is.
  const [apiKey, setApiKey] = useState<string | null>(null);
  const [saveProblem, setSaveProblem] = useState('');
  const keyStorage = useApiKeyStorage();
  // What the base URL field shows, keystroke by keystroke, for the address line under it.
  const [shownBaseUrl, setShownBaseUrl] = useState(llm.baseUrl);
  const requestUrl = useRequestUrl(shownBaseUrl);
  const requestUrlId = useId();

  const send = (change: Partial<LlmInput>) => {
    const typedKey = apiKey === null ? {} : { apiKey };
    return settingsApi.setLlm({ baseUrl: llm.baseUrl, model: llm.model, ...typedKey, ...change });
  };

  const typeApiKey = (text: string) => {
    setApiKey(text);
    send({ apiKey: text }).catch((error: unknown) =>
      setSaveProblem(messageOf(error, 'API Key 未能生效')),
    );
  };

  const save = () => {
    setSaveProblem('');
    settingsApi
      .saveLlmConfig()
      // The core says which failures have a line here: those of the credential storage.
      .then(
        (outcome) => setSaveProblem(outcome.message),
        (error: unknown) => setSaveProblem(messageOf(error, '保存失败')),
      )
      .finally(keyStorage.refresh);
  };

  return (
    <div className="card-inset help-card">
      <h4 className="help-card-title">LLM 配置</h4>
      <label className="field">
        <span className="field-label">API Base URL</span>
        <SyncedInput
          value={llm.baseUrl}
          placeholder={BASE_URL_PLACEHOLDER}
          aria-describedby={requestUrlId}
          onCommit={(text) => send({ baseUrl: text })}
          onShownTextChange={setShownBaseUrl}
        />
      </label>
      {shownBaseUrl.trim() !== '' && (
        <p id={requestUrlId} className="help-request-url">
          {requestUrl !== null && `将请求：${requestUrl}`}
        </p>
      )}
      <label className="field">
        <span className="field-label">Model</span>
        <SyncedInput value={llm.model} onCommit={(text) => send({ model: text })} />
      </label>
      <label className="field">
        <span className="field-label">API Key</span>
        <input
          type="password"
          autoComplete="off"
          value={apiKey ?? ''}
          placeholder={
            apiKey === null ? keyPlaceholder(llm.hasApiKey, keyStorage.storage) : undefined
          }
          onChange={(event) => typeApiKey(event.target.value)}
        />
      </label>
      <div className="help-card-actions">
        <button type="button" className="button-primary" onClick={save}>
          保存配置
        </button>
      </div>
      {saveProblem !== '' && <p className="help-form-message">{saveProblem}</p>}
      {KEY_STORAGE_NOTICES[keyStorage.storage] !== '' && (
        <p className="help-form-message help-warning" role="status">
          {KEY_STORAGE_NOTICES[keyStorage.storage]}
        </p>
      )}
    </div>
  );
}

/**
 * Where archives and theme presets are kept. The form is filled from the stored paths each
 * time it is shown, so edits that were not saved are dropped.
 */
export function StoragePathsCard() {
  const [paths, setPaths] = useState<StoragePaths>({ archivesDir: '', themesFile: '' });
  const [message, setMessage] = useState('');

  useEffect(() => {
    let shown = true;
    settingsApi.storagePaths().then(
      (stored) => shown && setPaths(stored),
      () => undefined,
    );
    return () => {
      shown = false;
    };
  }, []);

  const save = () => {
    setMessage('');
    settingsApi.saveStoragePaths(paths).then(
      (outcome) => {
        setMessage(outcome.message);
        setPaths(outcome.paths);
      },
      () => setMessage(STORAGE_PATHS_FAILED),
    );
  };

  return (
    <div className="card-inset help-card">
      <h4 className="help-card-title">存储路径</h4>
      <label className="field">
        <span className="field-label">档案文件存储路径</span>
        <input
          value={paths.archivesDir}
          onChange={(event) => {
            const text = event.target.value;
            setPaths((current) => ({ ...current, archivesDir: text }));
          }}
        />
      </label>
      <label className="field">
        <span className="field-label">主题配置存储路径</span>
        <input
          value={paths.themesFile}
          onChange={(event) => {
            const text = event.target.value;
            setPaths((current) => ({ ...current, themesFile: text }));
          }}
        />
      </label>
      {message !== '' && <p className="help-form-message">{message}</p>}
      <div className="help-card-actions">
        <button type="button" className="button-primary" onClick={save}>
          保存配置
        </button>
      </div>
    </div>
  );
}
