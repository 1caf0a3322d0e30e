import { useEffect, useRef } from 'react';
import { useNavigate } from 'react-router-dom';

import { host, hostApi } from '../bridge';
import type { OpenFileRequest } from '../bridge';

type Handler = (request: OpenFileRequest) => void;

// Requests wait here until the archive page is shown to take them.
const waiting: OpenFileRequest[] = [];
let takeRequest: Handler | null = null;

function deliver(request: OpenFileRequest): void {
  if (takeRequest === null) waiting.push(request);
  else takeRequest(request);
}

function isOpenFileRequest(value: Record<string, unknown>): value is OpenFileRequest {
  return typeof value['path'] === 'string' && typeof value['name'] === 'string';
}

/**
 * Files the desktop asks the program to open (its command line, a later start, a double click
 * in the file manager): each brings the archive page, which opens it. Mount once, in the frame.
 */
export function useDesktopOpenRequests(): void {
  const navigate = useNavigate();
  useEffect(() => {
    const receive = (request: OpenFileRequest) => {
      void navigate('/');
      deliver(request);
    };
    const stop = host.on('openFile', (payload) => {
      if (isOpenFileRequest(payload)) receive(payload);
    });
    hostApi.takeOpenRequests().then(
      (requests) => requests.forEach(receive),
      () => undefined, // a host without the desktop side has nothing to open
    );
    return stop;
  }, [navigate]);
}

/** The archive page takes the requests while it is shown, those that waited first. */
export function useOpenFileRequests(handler: Handler): void {
  const latest = useRef(handler);
  useEffect(() => {
    latest.current = handler;
  });
  useEffect(() => {
    const take: Handler = (request) => latest.current(request);
    takeRequest = take;
    waiting.splice(0).forEach(take);
    return () => {
      if (takeRequest === take) takeRequest = null;
    };
  }, []);
}
