import { useRef, useState } from 'react';

import { AvatarCropDialog } from './AvatarCropDialog';
import { isImageDataUrl } from './AvatarImage';
import './avatar-editor.css';

interface AvatarPickerProps {
  /** The current avatar as a data URL, if any. */
  value: string | null | undefined;
  /** Receives a new cropped picture, or null when the avatar is cleared. */
  onChange: (value: string | null) => void;
  /** Height of the thumbnail box; its width follows the picture's aspect ratio. */
  thumbnailHeight: number;
}

/**
 * Chooses the avatar: "头像" without one, else its thumbnail (which chooses again) and a clear
 * button. A chosen file is read as a data URL and opened in the crop dialog.
 */
export function AvatarPicker({ value, onChange, thumbnailHeight }: AvatarPickerProps) {
  const fileInput = useRef<HTMLInputElement>(null);
  // The picture in the crop dialog. The dialog is modal, so every chosen file mounts it afresh.
  const [source, setSource] = useState<string | null>(null);
  const [aspect, setAspect] = useState(1);
  const hasAvatar = isImageDataUrl(value);

  const chooseFile = () => fileInput.current?.click();

  const readFile = (input: HTMLInputElement) => {
    const file = input.files?.[0];
    // Cleared so that choosing the same file again fires a change and reopens the dialog.
    input.value = '';
    if (file === undefined) return;
    const reader = new FileReader();
    reader.onload = () => {
      if (typeof reader.result === 'string') setSource(reader.result);
    };
    reader.readAsDataURL(file);
  };

  return (
    <div className="avatar-picker">
      {hasAvatar ? (
        <>
          <button
            type="button"
            className="avatar-thumbnail"
            title="重新上传头像"
            aria-label="重新上传头像"
            style={{ height: thumbnailHeight, width: thumbnailHeight * aspect }}
            onClick={chooseFile}
          >
            <img
              src={value}
              alt=""
              onLoad={(event) => {
                const image = event.currentTarget;
                if (image.naturalWidth > 0 && image.naturalHeight > 0) {
                  setAspect(image.naturalWidth / image.naturalHeight);
                }
              }}
            />
          </button>
          <button
            type="button"
            className="icon-button button-danger"
            aria-label="清除头像"
            title="清除头像"
            onClick={() => onChange(null)}
          >
            ×
          </button>
        </>
      ) : (
        <button type="button" className="button-small" onClick={chooseFile}>
          头像
        </button>
      )}
      <input
        ref={fileInput}
        type="file"
        accept="image/*"
        hidden
        onChange={(event) => readFile(event.currentTarget)}
      />
      {source !== null && (
        <AvatarCropDialog
          source={source}
          onConfirm={(dataUrl) => {
            setSource(null);
            onChange(dataUrl);
          }}
          onCancel={() => setSource(null)}
        />
      )}
    </div>
  );
}
