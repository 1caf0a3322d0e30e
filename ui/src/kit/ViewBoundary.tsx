import { Component } from 'react';
import type { ErrorInfo, ReactNode } from 'react';

interface ViewBoundaryProps {
  /** The Chinese line shown in place of the view that failed. */
  message: string;
  /**
   * The view is drawn again when this changes (a new document, an undo): what failed may draw
   * now. Compared by identity.
   */
  resetKey: unknown;
  /** Buttons beside "重试", such as undo. */
  actions?: ReactNode;
  /** Shown under the notice, such as the JSON editor. */
  extra?: ReactNode;
  children: ReactNode;
}

interface ViewBoundaryState {
  failed: boolean;
  resetKey: unknown;
}

/**
 * Keeps a failing view from blanking the window: the view is replaced by a notice with a
 * "重试" button while the rest of the interface (navigation, the other controls) keeps working.
 * The documents live in the core, so a view lost here never loses a document.
 */
export class ViewBoundary extends Component<ViewBoundaryProps, ViewBoundaryState> {
  override state: ViewBoundaryState = { failed: false, resetKey: this.props.resetKey };

  static getDerivedStateFromProps(
    props: ViewBoundaryProps,
    state: ViewBoundaryState,
  ): Partial<ViewBoundaryState> | null {
    return props.resetKey !== state.resetKey ? { failed: false, resetKey: props.resetKey } : null;
  }

  static getDerivedStateFromError(): Partial<ViewBoundaryState> {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo) {
    // The host prints the page's errors, so the cause reaches the log.
    console.error('kestrova: a view failed:', error, info.componentStack);
  }

  override render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="card view-failed" role="alert">
        <p className="notice">{this.props.message}</p>
        <div className="view-failed-actions">
          <button
            type="button"
            className="button-small"
            onClick={() => this.setState({ failed: false })}
          >
            重试
          </button>
          {this.props.actions}
        </div>
        {this.props.extra}
      </div>
    );
  }
}
