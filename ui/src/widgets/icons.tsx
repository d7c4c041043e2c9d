// Line icons in the current text colour, hidden from assistive technology.
import type { ReactNode } from 'react'

type IconProps = { size?: number }

export function LineIcon({
  size,
  width,
  className,
  children,
}: {
  size: number
  width: number
  className?: string
  children: ReactNode
}) {
  return (
    <svg
      className={className}
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={width}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      {children}
    </svg>
  )
}

export function PencilIcon({ size = 12 }: IconProps) {
  return (
    <LineIcon size={size} width={2}>
      <path d="M4 20h4L19 9l-4-4L4 16z" />
      <path d="M13 7l4 4" />
    </LineIcon>
  )
}

export function ArrowRightIcon({ size = 18 }: IconProps) {
  return (
    <LineIcon size={size} width={2}>
      <path d="M5 12h14" />
      <path d="M13 6l6 6-6 6" />
    </LineIcon>
  )
}

export function ArrowDownIcon({ size = 18 }: IconProps) {
  return (
    <LineIcon size={size} width={2}>
      <path d="M12 5v14" />
      <path d="M6 13l6 6 6-6" />
    </LineIcon>
  )
}

export function ArrowLeftIcon({ size = 18 }: IconProps) {
  return (
    <LineIcon size={size} width={2}>
      <path d="M19 12H5" />
      <path d="M11 6l-6 6 6 6" />
    </LineIcon>
  )
}

export function OpenBookIcon({ size = 18 }: IconProps) {
  return (
    <LineIcon size={size} width={1.8}>
      <path d="M2 5h7a3 3 0 0 1 3 3v12a2 2 0 0 0-2-2H2z" />
      <path d="M22 5h-7a3 3 0 0 0-3 3v12a2 2 0 0 1 2-2h8z" />
    </LineIcon>
  )
}

export function ClosedBookIcon({ size = 18 }: IconProps) {
  return (
    <LineIcon size={size} width={1.8}>
      <path d="M5 3h12a2 2 0 0 1 2 2v16H7a2 2 0 0 1-2-2z" />
      <path d="M5 19a2 2 0 0 1 2-2h12" />
    </LineIcon>
  )
}

export function FolderIcon({ size = 18 }: IconProps) {
  return (
    <LineIcon size={size} width={1.8}>
      <path d="M3 6a1 1 0 0 1 1-1h5l2 2h9a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1z" />
    </LineIcon>
  )
}

export function CassetteIcon({ size = 22 }: IconProps) {
  return (
    <svg
      width={size}
      height={Math.round((size * 16) / 22)}
      viewBox="0 0 22 16"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.4}
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      <rect x={1} y={1} width={20} height={14} rx={2} />
      <circle cx={7.5} cy={7} r={2} />
      <circle cx={14.5} cy={7} r={2} />
      <path d="M9.5 7h3" />
      <path d="M5 15l1.5-3h9l1.5 3" />
    </svg>
  )
}

export function DotsIcon({ size = 15 }: IconProps) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" fill="currentColor" aria-hidden="true" focusable="false">
      <circle cx={12} cy={5} r={2} />
      <circle cx={12} cy={12} r={2} />
      <circle cx={12} cy={19} r={2} />
    </svg>
  )
}
