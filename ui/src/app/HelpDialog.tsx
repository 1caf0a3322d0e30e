import { Dialog } from './Dialog';

export function HelpDialog({ onClose }: { onClose: () => void }) {
  return <Dialog title="Kestrova 帮助" onClose={onClose} closeOnBackdrop />;
}
